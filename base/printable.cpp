// Escaping of message text: one pass over the bytes, decoding UTF-8 strictly as it goes.
#include "base/printable.h"

#include <unistd.h>

#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendByteEscape(std::string& out, std::uint8_t byte) {
    switch (byte) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1B:
            out += "\\e";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
    }
}

// Code points that draw nothing yet change what the rest of the line looks like (C1 controls,
// separators that end a line, zero-width and direction marks, bidirectional overrides and isolates).
bool isInvisibleControl(std::uint32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// Length of the well-formed UTF-8 sequence starting at text[at] (2 to 4) and its code point, or 0
// when the bytes there are not one: a stray continuation byte, an overlong form, a surrogate, a
// code point above U+10FFFF, or a sequence cut short.
std::size_t decodeUtf8(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

// Escapes text onto out; with quoting, backslashes and double quotes are escaped as well.
void appendEscaped(std::string& out, std::string_view text, bool quoting) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                appendByteEscape(out, byte);
            } else {
                if (quoting && (byte == '\\' || byte == '"')) out += '\\';
                out += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0) {
            appendByteEscape(out, byte);
            ++at;
        } else if (isInvisibleControl(codePoint)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[codePoint >> shift & 0xF];
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
}

}  // namespace

std::string printable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes, false);
    return out;
}

std::string printable(std::string_view bytes, std::size_t maxBytes) {
    std::string out = printable(bytes.substr(0, maxBytes));
    if (bytes.size() > maxBytes) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

bool isPrintable(std::string_view text) {
    return printable(text) == text;
}

std::string quotedName(std::string_view name) {
    std::string out = "\"";
    appendEscaped(out, name.substr(0, kMaxQuotedBytes), true);
    out += '"';
    if (name.size() > kMaxQuotedBytes) out += "... (" + std::to_string(name.size()) + " bytes)";
    return out;
}

void printMessage(std::string_view what) {
    const std::string line = "zemrik: " + printable(what) + "\n";
    // One write, so the line never interleaves with another writer's.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

void printLine(std::FILE* stream, std::string_view line) {
    const std::string text = printable(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stream);
}
