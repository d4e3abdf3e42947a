// The credits boards: a card in a thick Delft-blue frame, an orange heading band and bold lettering.
#include "boards.h"

#include <algorithm>

#include "canvas.h"

namespace datagen {

namespace {

// The boards are read from about two texels a screen pixel down to one, and seen from four as they come up; the
// filler takes the nearest texel with no filtering. So letters are bold sans serifs with their gaps opened, the
// frame is one thick band, and nothing is a hairline: a thinner stroke falls between sampled texels in one frame
// and onto one in the next, and the text sparkles as the camera moves.
constexpr double kNarrowestGap = 0.06, kWidestGap = 0.12;  // extra room between letters, in ems

void selectLetteringFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// The line cut into the pieces drawn one by one: a character with the combining marks after it
// (U+0300 to U+036F), so an accent stays on its letter. Bytes that are no UTF-8 go one by one.
std::vector<std::string> letters(const char* text) {
    std::vector<std::string> pieces;
    for (const char* c = text; *c != 0;) {
        const auto lead = static_cast<unsigned char>(*c);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(c[k]) & 0xC0) != 0x80) length = 1;
        }
        const bool combining = length == 2 && ((lead == 0xCC && static_cast<unsigned char>(c[1]) >= 0x80) ||
                                               (lead == 0xCD && static_cast<unsigned char>(c[1]) < 0xB0));
        if (combining && !pieces.empty()) {
            pieces.back().append(c, static_cast<std::size_t>(length));
        } else {
            pieces.emplace_back(c, static_cast<std::size_t>(length));
        }
        c += length;
    }
    return pieces;
}

// The sum of the pieces' advances.
double advances(cairo_t* cr, const std::vector<std::string>& pieces) {
    double sum = 0;
    for (const std::string& piece : pieces) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, piece.c_str(), &extents);
        sum += extents.x_advance;
    }
    return sum;
}

}  // namespace

void card(cairo_t* cr, std::uint32_t ground) {
    setColour(cr, ground);
    cairo_paint(cr);
    setColour(cr, kDelft);
    cairo_set_line_width(cr, 2 * kBoardBorder);
    cairo_rectangle(cr, 0, 0, 256, 256);
    cairo_stroke(cr);
}

double letteringWidth(cairo_t* cr, const char* text, double size) {
    cairo_save(cr);
    selectLetteringFont(cr, size);
    const std::vector<std::string> pieces = letters(text);
    const double width = advances(cr, pieces) + size * kNarrowestGap * std::max<double>(0, pieces.size() - 1.0);
    cairo_restore(cr);
    return width;
}

// The gaps between letters are opened as far as the line's room allows (a gap thinner than a
// stroke flickers like a thin stroke).
void lettering(cairo_t* cr, const char* text, double y, double size) {
    cairo_save(cr);
    selectLetteringFont(cr, size);
    cairo_text_extents_t whole;
    cairo_text_extents(cr, text, &whole);
    const std::vector<std::string> pieces = letters(text);
    const double sum = advances(cr, pieces);
    const int gaps = static_cast<int>(pieces.size()) - 1;
    const double spacing =
        gaps > 0 ? std::clamp((kLetteringRoom - sum) / gaps, size * kNarrowestGap, size * kWidestGap) : 0.0;
    const double width = sum + spacing * std::max(gaps, 0);
    const double squeeze = std::min(1.0, kLetteringRoom / width);
    cairo_translate(cr, 128, y);
    cairo_scale(cr, squeeze, 1);
    cairo_new_path(cr);
    double x = -width / 2;
    for (const std::string& piece : pieces) {
        cairo_move_to(cr, x, -whole.height / 2 - whole.y_bearing);
        cairo_text_path(cr, piece.c_str());
        cairo_text_extents_t extents;
        cairo_text_extents(cr, piece.c_str(), &extents);
        x += extents.x_advance + spacing;
    }
    cairo_restore(cr);
    cairo_fill(cr);
}

void heading(cairo_t* cr, const char* text, double bandHeight, double size) {
    setColour(cr, kOrange);
    cairo_rectangle(cr, kBoardBorder, kBoardBorder, 256 - 2 * kBoardBorder, bandHeight);
    cairo_fill(cr);
    setColour(cr, kDelft);
    cairo_rectangle(cr, kBoardBorder, kBoardBorder + bandHeight, 256 - 2 * kBoardBorder, 8);
    cairo_fill(cr);
    lettering(cr, text, kBoardBorder + bandHeight / 2, size);
}

double boardLineSize(int count, int index) {
    switch (count) {
        case 1:
            return 44;
        case 2:
            return index == 0 ? 44 : 36;
        case 3:
            return index == 0 ? 44 : 31;
        default:
            return index == 0 ? 32 : 28;
    }
}

// One line: a name centred on the cream card. A heading and one or two names: the credits'
// layout on cream. A heading and three to five names: the greetings' layout, names in a block
// centred where the greetings' five stand.
RgbImage drawBoard(const std::vector<BoardLine>& lines) {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    const int count = static_cast<int>(lines.size());
    const auto size = [&](int i) { return lines[i].size > 0 ? lines[i].size : boardLineSize(count, i); };
    card(cr, count <= 3 ? kCream : kDelftLight);
    if (count == 1) {
        setColour(cr, kDelft);
        lettering(cr, lines[0].text.c_str(), 128, size(0));
    } else if (count <= 3) {
        heading(cr, lines[0].text.c_str(), 80, size(0));
        setColour(cr, kDelft);
        if (count == 2) {
            lettering(cr, lines[1].text.c_str(), 166, size(1));
        } else {
            lettering(cr, lines[1].text.c_str(), 144, size(1));
            lettering(cr, lines[2].text.c_str(), 198, size(2));
        }
    } else if (count > 0) {
        heading(cr, lines[0].text.c_str(), 40, size(0));
        setColour(cr, kDelft);
        const int names = std::min(count - 1, 5);
        const double top = 86 + (5 - names) * 17;
        for (int k = 0; k < names; ++k) lettering(cr, lines[1 + k].text.c_str(), top + k * 34, size(1 + k));
    }
    return canvas.rgb();
}

}  // namespace datagen
