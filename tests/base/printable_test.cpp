// Message text never carries a byte that a terminal or a message box would act on.
#include "base/printable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Each case pairs the raw bytes a name might hold with the exact text printable must make of them;
// `what` labels the case in failure output through SCOPED_TRACE.
struct NastyName {
    const char* what;
    // Held as std::string so a case can carry an embedded NUL, as the tab-and-NUL case does by
    // giving its length of 8 explicitly.
    std::string bytes;
    std::string shown;
};

// Names a damaged or hostile data file can hold, and how a message shows them.
const NastyName kNastyNames[] = {
    {"plain ASCII", "delft.tga", "delft.tga"},
    {"a Latin-1 byte", "del\xC6t.tga", "del\\xc6t.tga"},
    {"well-formed UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB7"},
    {"a colour escape", "\x1B[31mred\x1B[0m", "\\e[31mred\\e[0m"},
    {"a title-setting sequence", "\x1B]0;owned\x07", "\\e]0;owned\\x07"},
    {"cursor movement and erase", "ok\x1B[2J\x1B[H", "ok\\e[2J\\e[H"},
    {"a line break and a carriage return", "a\nzemrik: fake\rb", "a\\nzemrik: fake\\rb"},
    {"tab, NUL, backspace and DEL", std::string("a\tb\0c\bd\x7F", 8), "a\\tb\\x00c\\x08d\\x7f"},
    {"a C1 CSI as one byte",
     "x\x9B"
     "31m",
     "x\\x9b31m"},
    {"a C1 CSI in UTF-8",
     "x\xC2\x9B"
     "31m",
     "x\\u009b31m"},
    {"a right-to-left override", "txt.\xE2\x80\xAEgpj", "txt.\\u202egpj"},
    {"a line separator", "a\xE2\x80\xA8z", "a\\u2028z"},
    {"a zero-width space and a BOM", "a\xE2\x80\x8B\xEF\xBB\xBFz", "a\\u200b\\ufeffz"},
    {"an overlong slash", "..\xC0\xAF..", "..\\xc0\\xaf.."},
    {"an encoded surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
    {"a code point above U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"a sequence cut short at the end", "ab\xE2\x82", "ab\\xe2\\x82"},
    {"a stray continuation byte", "\x80", "\\x80"},
    {"backslashes and quotes stay", "C:\\a \"b\"", "C:\\a \"b\""},
    {"empty", "", ""},
};

// For each case the escaped text must match exactly, survive a second escaping unchanged, pass
// isPrintable and hold no C0 control or DEL; isPrintable on the raw bytes must be true exactly
// when nothing needed escaping, as for plain ASCII, well-formed UTF-8 and the backslash case.
TEST(Printable, EscapesEveryByteATerminalWouldActOn) {
    for (const NastyName& name : kNastyNames) {
        SCOPED_TRACE(name.what);
        const std::string shown = printable(name.bytes);
        EXPECT_EQ(shown, name.shown);
        // This holds because escapes are spelled in printable ASCII and a backslash already in the
        // text is left alone, as the backslash case shows.
        EXPECT_EQ(printable(shown), shown) << "escaping twice must change nothing";
        EXPECT_TRUE(isPrintable(shown));
        EXPECT_EQ(isPrintable(name.bytes), name.bytes == name.shown);
        // Casting to unsigned char keeps bytes from 0x80 up from counting as below 0x20 where char
        // is signed.
        for (const char c : shown) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    }
}

// Covers all 256 single bytes: the 95 from 0x20 to 0x7E pass through, and every other byte must
// come out as an escape beginning with a backslash, including each lone byte from 0x80 up, since
// it cannot be a whole UTF-8 sequence.
TEST(Printable, EveryByteValueAloneIsShownSafely) {
    for (int b = 0; b < 256; ++b) {
        const std::string shown = printable(std::string(1, static_cast<char>(b)));
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(shown, std::string(1, static_cast<char>(b)));
        } else {
            EXPECT_EQ(shown[0], '\\') << b;
            EXPECT_TRUE(isPrintable(shown)) << b;
        }
    }
}

// Unlike printable, quotedName also escapes the double quote and the backslash, so a quote inside
// the name cannot pose as the closing one.
TEST(QuotedName, MarksWhereTheNameEnds) {
    EXPECT_EQ(quotedName("del\xC6t.tga"), "\"del\\xc6t.tga\"");
    EXPECT_EQ(quotedName("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quotedName("\x1B[2J"), "\"\\e[2J\"");
    EXPECT_EQ(quotedName(""), "\"\"");
    // A name as long as its chunk cannot flood the terminal.
    const std::string longName(100000, 'x');
    // Past kMaxQuotedBytes the name is cut and its full byte count follows the closing quote.
    EXPECT_EQ(quotedName(longName), "\"" + std::string(kMaxQuotedBytes, 'x') + "\"... (100000 bytes)");
    // The second argument caps the input bytes kept: "ab", ESC and one 'x' are the first 4 of
    // 100003 bytes, and ESC counts as one input byte although it prints as two characters.
    EXPECT_EQ(printable("ab\x1B" + longName, 4), "ab\\ex... (100003 bytes)");
    // At exactly the limit nothing is cut and no count is added.
    EXPECT_EQ(printable("abcd", 4), "abcd");
    // A quoted name stays as it is when the whole message is escaped again on its way out.
    const std::string message = "data/creds.3ds: material " + quotedName("pil\x1Blar") + " names texture";
    EXPECT_EQ(printable(message), message);
}

// fd 2 is pointed at a pipe for the call, and the saved descriptor is put back before anything is
// read.
TEST(PrintMessage, WritesOneEscapedLineInTheProgramsVoice) {
    // Flushes stdio first so nothing buffered earlier lands in the pipe.
    std::fflush(stderr);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedError = dup(STDERR_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    printMessage("data/del\xC6t.tga: cannot open\n\x1B[2J");
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    // With fd 2 restored and this end closed, no write end is left open, so the read returns what
    // was written instead of waiting for more.
    close(pipeEnds[1]);
    char buffer[256] = {};
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    ASSERT_GT(got, 0);
    // The expected bytes: the "zemrik: " prefix, the message's newline and ESC escaped, and one
    // real newline at the end.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "zemrik: data/del\\xc6t.tga: cannot open\\n\\e[2J\n");
}

}  // namespace
