// Text that is safe to show: on a terminal, in a message box, in a log. Every message the program
// prints passes through printable(), so bytes from a data file or the command line can neither move
// the cursor, recolour the terminal, reorder a line nor break it in two.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The bytes with everything that is not printable escaped:
//   tab, line feed, carriage return and ESC as \t \n \r \e; any other control byte (0x00-0x1F,
//   0x7F) and every byte that is not part of well-formed UTF-8 as \xNN (two lowercase hex digits);
//   well-formed UTF-8 for a C1 control, a line or paragraph separator, or an invisible format or
//   direction character (U+200B-U+200F, U+202A-U+202E, U+2060-U+2069, U+FEFF and the like) as
//   \uNNNN. Other well-formed UTF-8 passes unchanged.
// Backslashes are kept as they are, so escaping twice changes nothing: printable(printable(x)) ==
// printable(x), and a message may be escaped where it is made and again where it is shown.
std::string printable(std::string_view bytes);

// How much of a name read from a file a message shows.
constexpr std::size_t kMaxQuotedBytes = 200;

// The same for a text that may be very long (a path built from a name in a data file): at most
// maxBytes of it, then "... (N bytes)".
std::string printable(std::string_view bytes, std::size_t maxBytes);

// True when printable() would return the text unchanged.
bool isPrintable(std::string_view text);

// A name taken from a file, as it appears inside a message: between double quotes, with backslashes
// and double quotes escaped as \\ and \" and everything else as printable() does, so where the name
// ends is never in doubt: quotedName("del\xC6t.tga") is "del\xc6t.tga" with the quotes. A name longer
// than kMaxQuotedBytes shows its start, then `... (N bytes)` after the closing quote.
std::string quotedName(std::string_view name);

// Writes "zemrik: <printable(what)>" and a line break to standard error in one write. The one voice
// of the program for everything it tells the user.
void printMessage(std::string_view what);

// Writes printable(line) and a line break to a stream: for the listings and tools that print
// through stdio (the data check, zemrik-import), so the line keeps its place among their others.
void printLine(std::FILE* stream, std::string_view line);
