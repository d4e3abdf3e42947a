// zemrik-import --text: a credits board drawn from the creator's own lines by the data pack's
// own board code (tools/datagen/boards), written as the texture the scene names.
#include <cairo.h>

#include <cstdio>
#include <filesystem>

#include "../datagen/boards.h"
#include "../datagen/canvas.h"
#include "base/pendingfile.h"
#include "base/printable.h"
#include "drawing.h"

namespace {

constexpr int kMostLines = 6;  // a heading and five names, as the greetings board has
// A line a little too long is squeezed sideways, as the pack's own boards are (down to 0.83 of
// their width), up to kSqueezed; a longer one is drawn smaller, down to kSmallestSize of its
// layout's size (smaller letters break up at the distance the boards are seen from), and squeezed
// further, to kNarrowest (narrower letters run together); a line that needs more is refused.
constexpr double kSqueezed = 0.8, kSmallestSize = 0.5, kNarrowest = 0.7;

// The first character of the line the board's font has no letter for, as "\"X\" (U+0058)"; empty
// when it has them all. The toy font API resolves "DejaVu Sans" to one font file, so glyph 0
// (its missing-letter box) is what the board would show.
std::string missingLetter(cairo_t* cr, const std::string& line) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string letter = line.substr(at, length);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        const cairo_status_t status = cairo_scaled_font_text_to_glyphs(font, 0, 0, letter.c_str(), -1, &glyphs, &count,
                                                                       nullptr, nullptr, nullptr);
        const bool missing = status != CAIRO_STATUS_SUCCESS || count != 1 || glyphs[0].index == 0;
        cairo_glyph_free(glyphs);
        if (missing) {
            char32_t code = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(letter[k]) & 0x3F);
            char text[24];
            std::snprintf(text, sizeof text, " (U+%04X)", static_cast<unsigned>(code));
            return "\"" + letter + "\"" + text;
        }
        at += length;
    }
    return "";
}

}  // namespace

Result drawTextBoard(const std::vector<std::string>& lines, const std::string& target, std::string& summary,
                     std::vector<std::string>& notes) {
    if (lines.size() > kMostLines) {
        return Result::failure(target, std::to_string(lines.size()) + " lines of text; a board holds at most " +
                                           std::to_string(kMostLines) + " (a heading and five names)");
    }
    datagen::Canvas scratch(8, 8);
    cairo_t* cr = scratch.cr();
    std::vector<datagen::BoardLine> board;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        const std::string& line = lines[i];
        const std::string which = "line " + std::to_string(i + 1) + " " + quotedName(line);
        if (line.empty() || line.find_first_not_of(' ') == std::string::npos) {
            return Result::failure(target, "line " + std::to_string(i + 1) + " is empty; give each --text some words");
        }
        if (!isPrintable(line)) {
            return Result::failure(target, which + " holds bytes that are no text (control characters or no UTF-8)");
        }
        const std::string missing = missingLetter(cr, line);
        if (!missing.empty()) {
            return Result::failure(target, which + ": the board's font (DejaVu Sans Bold) has no letter " + missing);
        }
        const double size = datagen::boardLineSize(count, i);
        double fitted = size;
        const double squeezed = datagen::kLetteringRoom / datagen::letteringWidth(cr, line.c_str(), size);
        if (squeezed < kSqueezed) {
            // The lettering's width grows with its size: this size squeezes by kSqueezed.
            fitted = std::max(size * kSmallestSize, size * squeezed / kSqueezed);
            const double squeeze = datagen::kLetteringRoom / datagen::letteringWidth(cr, line.c_str(), fitted);
            if (squeeze < kNarrowest) {
                return Result::failure(target,
                                       which + " is too long for the board, even in smaller letters; shorten it or " +
                                           "split it over two --text lines");
            }
            char text[160];
            std::snprintf(text, sizeof text, "%s drawn at %.0f%% of its size%s to fit the board", which.c_str(),
                          100.0 * fitted / size, squeeze < 1.0 ? " and narrowed" : "");
            notes.push_back(text);
        }
        board.push_back({line, fitted});
    }
    const datagen::Bytes tga = datagen::encodeTga(datagen::drawBoard(board));
    const std::string layout = count == 1   ? "one line"
                               : count <= 3 ? "a heading and " + std::string(count == 2 ? "one name" : "two names")
                                            : "a heading and " + std::to_string(count - 1) + " names";
    summary = std::filesystem::path(target).filename().string() + ": a credits board of " + layout +
              " in the pack's style, 256x256 24-bit TGA";
    std::string error;
    if (!writeWholeFile(target, tga.data(), tga.size(), error, PendingFile::Sync::toDisk)) {
        return Result::failure({}, error);  // the writer's message names the file
    }
    return Result::success();
}
