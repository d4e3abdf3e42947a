// The credits' textures: 256x256 cards in Delft blue and orange, one per credit, and a tile for the pillars.
#include <algorithm>

#include "canvas.h"

namespace datagen {

namespace {

constexpr std::uint32_t kDelft = 0x1D3F8F;
constexpr std::uint32_t kDelftLight = 0xDCE6F5;
// The tile is painted in a washed blue on a faintly blue glaze: what still flickers on a distant pillar flickers
// between two close tones.
constexpr std::uint32_t kTileBlue = 0x4A6CB4;
constexpr std::uint32_t kTileGlaze = 0xE6ECF6;
constexpr std::uint32_t kOrange = 0xFF7A00;
constexpr std::uint32_t kCream = 0xFDF0D5;

// The boards are read from about two texels a screen pixel down to one, and seen from four as they come up; the
// filler takes the nearest texel with no filtering. So letters are bold sans serifs with their gaps opened, the
// frame is one thick band, and nothing is a hairline: a thinner stroke falls between sampled texels in one frame
// and onto one in the next, and the text sparkles as the camera moves.
constexpr double kBorder = 14;                             // the card's frame, inside the board's orange bars
constexpr double kNarrowestGap = 0.06, kWidestGap = 0.12;  // extra room between letters, in ems

// Card background: the ground colour in a thick Delft-blue frame.
void card(cairo_t* cr, std::uint32_t ground) {
    setColour(cr, ground);
    cairo_paint(cr);
    setColour(cr, kDelft);
    cairo_set_line_width(cr, 2 * kBorder);
    cairo_rectangle(cr, 0, 0, 256, 256);
    cairo_stroke(cr);
}

// One line of bold lettering centred on (128, y). The gaps between letters are opened as far as the line's room
// allows (a gap thinner than a stroke flickers like a thin stroke); a line too long even with narrow gaps is
// squeezed sideways.
void lettering(cairo_t* cr, const char* text, double y, double size) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t whole;
    cairo_text_extents(cr, text, &whole);
    double advances = 0;
    int gaps = -1;
    for (const char* c = text; *c != 0; ++c, ++gaps) {
        const char glyph[2] = {*c, 0};
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        advances += extents.x_advance;
    }
    const double room = 256 - 2 * kBorder - 8;
    const double spacing =
        gaps > 0 ? std::clamp((room - advances) / gaps, size * kNarrowestGap, size * kWidestGap) : 0.0;
    const double width = advances + spacing * std::max(gaps, 0);
    const double squeeze = std::min(1.0, room / width);
    cairo_translate(cr, 128, y);
    cairo_scale(cr, squeeze, 1);
    cairo_new_path(cr);
    double x = -width / 2;
    for (const char* c = text; *c != 0; ++c) {
        const char glyph[2] = {*c, 0};
        cairo_move_to(cr, x, -whole.height / 2 - whole.y_bearing);
        cairo_text_path(cr, glyph);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        x += extents.x_advance + spacing;
    }
    cairo_restore(cr);
    cairo_fill(cr);
}

// The heading: Delft-blue letters on an orange band across the top of the card.
void heading(cairo_t* cr, const char* text, double bandHeight, double size) {
    setColour(cr, kOrange);
    cairo_rectangle(cr, kBorder, kBorder, 256 - 2 * kBorder, bandHeight);
    cairo_fill(cr);
    setColour(cr, kDelft);
    cairo_rectangle(cr, kBorder, kBorder + bandHeight, 256 - 2 * kBorder, 8);
    cairo_fill(cr);
    lettering(cr, text, kBorder + bandHeight / 2, size);
}

Picture texture(const char* name, Canvas& canvas) {
    Picture p;
    p.fileName = name;
    p.kind = PictureKind::Texture;
    p.colour = canvas.rgb();
    return p;
}

Picture title() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* ground = cairo_pattern_create_radial(128, 110, 10, 128, 128, 190);
    cairo_pattern_add_color_stop_rgb(ground, 0, 0.25, 0.42, 0.85);
    cairo_pattern_add_color_stop_rgb(ground, 1, 0.08, 0.16, 0.45);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    setColour(cr, kCream);
    cairo_set_line_width(cr, 2 * kBorder);
    cairo_rectangle(cr, 0, 0, 256, 256);
    cairo_stroke(cr);
    starPath(cr, 128, 56, 32, 14, 0);
    setColour(cr, 0xFFD23F);
    cairo_fill(cr);
    // The name in orange with a cream rim wide enough to survive the distance.
    cairo_new_path(cr);
    centredTextPath(cr, "ZEMRIK", 128, 122, 52, true, false);
    cairo_set_line_width(cr, 12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kCream);
    cairo_stroke_preserve(cr);
    setColour(cr, kOrange);
    cairo_fill(cr);
    setColour(cr, kCream);
    lettering(cr, "de polderpixels", 172, 24);
    lettering(cr, "MMXXVI", 212, 30);
    return texture("zemrik.tga", canvas);
}

Picture credit(const char* file, const char* role, const char* name1, const char* name2) {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kCream);
    heading(cr, role, 80, 44);
    setColour(cr, kDelft);
    if (name2 == nullptr) {
        lettering(cr, name1, 166, 36);
    } else {
        lettering(cr, name1, 144, 31);
        lettering(cr, name2, 198, 31);
    }
    return texture(file, canvas);
}

Picture greetings() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kDelftLight);
    heading(cr, "groeten", 40, 32);
    setColour(cr, kDelft);
    const char* names[5] = {"team hagelslag", "bitje & bytje", "de molenaars", "kaaskop crew", "jij!"};
    for (int k = 0; k < 5; ++k) lettering(cr, names[k], 86 + k * 34, 28);
    return texture("greets.tga", canvas);
}

Picture farewell() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kCream);
    heading(cr, "tot ziens!", 80, 40);
    setColour(cr, kDelft);
    lettering(cr, "en dank je wel", 150, 26);
    for (int k = 0; k < 3; ++k) {
        starPath(cr, 80 + k * 48, 200, 20, 9, 0);
        setColour(cr, k == 1 ? kOrange : kDelft);
        cairo_fill(cr);
    }
    return texture("thanks.tga", canvas);
}

// A Delft tile: pale glaze, a blue windmill in a medallion and corner flowers; repeats seamlessly. The pillars
// show a tile some five to ten texels a screen pixel across, so it is drawn in a few broad shapes: a thin line
// or a slender petal would come and go from frame to frame.
// One square tile drawn on a 256x256 canvas (the caller may scale it).
void drawTile(cairo_t* cr) {
    setColour(cr, kTileBlue);
    cairo_set_line_width(cr, 24);
    cairo_arc(cr, 128, 128, 96, 0, 2 * kPi);
    cairo_stroke(cr);
    // The windmill: a solid tower with four broad sails.
    cairo_move_to(cr, 102, 196);
    cairo_line_to(cr, 114, 112);
    cairo_line_to(cr, 142, 112);
    cairo_line_to(cr, 154, 196);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 24);
    for (int s = 0; s < 4; ++s) {
        const double a = 0.4 + s * kPi / 2;
        cairo_move_to(cr, 128, 104);
        cairo_line_to(cr, 128 + 60 * std::cos(a), 104 + 60 * std::sin(a));
    }
    cairo_stroke(cr);
    // Corner quarter-discs: together with the neighbouring tiles they make whole flowers.
    for (int c = 0; c < 4; ++c) {
        const double x = c % 2 == 0 ? 0 : 256, y = c / 2 == 0 ? 0 : 256;
        cairo_arc(cr, x, y, 30, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// Two tiles one above the other, each squeezed to half height: a pillar piece twice as tall as wide shows them
// square, with half the triangles of one piece per tile.
Picture tile() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    setColour(cr, kTileGlaze);
    cairo_paint(cr);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 0, 128.0 * k);
        cairo_scale(cr, 1, 0.5);
        drawTile(cr);
        cairo_restore(cr);
    }
    return texture("delft.tga", canvas);
}

}  // namespace

std::vector<Picture> makeTextures() {
    std::vector<Picture> textures;
    textures.push_back(title());
    textures.push_back(credit("code.tga", "code", "klompvoet", nullptr));
    textures.push_back(credit("music.tga", "music", "dj", "stroopwafel"));
    textures.push_back(credit("gfx.tga", "graphics", "tulpje", "& molenwiek"));
    textures.push_back(greetings());
    textures.push_back(farewell());
    textures.push_back(tile());
    return textures;
}

}  // namespace datagen
