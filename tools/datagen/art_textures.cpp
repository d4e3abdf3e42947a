// The credits' textures: 256x256 cards in Delft blue and orange, one per credit, and a tile for the pillars.
#include "canvas.h"

namespace datagen {

namespace {

constexpr std::uint32_t kDelft = 0x1D3F8F;
constexpr std::uint32_t kDelftLight = 0xDCE6F5;
constexpr std::uint32_t kOrange = 0xFF7A00;
constexpr std::uint32_t kCream = 0xFDF0D5;

// Card background: cream with a Delft-blue double border and corner ornaments.
void card(cairo_t* cr, std::uint32_t ground) {
    setColour(cr, ground);
    cairo_paint(cr);
    setColour(cr, kDelft);
    cairo_set_line_width(cr, 10);
    cairo_rectangle(cr, 5, 5, 246, 246);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 16, 16, 224, 224);
    cairo_stroke(cr);
    for (int c = 0; c < 4; ++c) {
        const double x = c % 2 == 0 ? 28 : 228, y = c / 2 == 0 ? 28 : 228;
        cairo_arc(cr, x, y, 6, 0, 2 * kPi);
        cairo_fill(cr);
        for (int k = 0; k < 4; ++k) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, k * kPi / 2 + kPi / 4);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 4, 6, 4, 10, 0, 14);
            cairo_curve_to(cr, -4, 10, -4, 6, 0, 0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

// The heading in orange with a dark outline, then the name(s) in Delft blue.
void heading(cairo_t* cr, const char* text, double y, double size) {
    cairo_new_path(cr);
    centredTextPath(cr, text, 128, y, size, true, false);
    cairo_set_line_width(cr, 5);
    setColour(cr, kDelft);
    cairo_stroke_preserve(cr);
    setColour(cr, kOrange);
    cairo_fill(cr);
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
    // Rays behind the name.
    for (int k = 0; k < 16; ++k) {
        cairo_move_to(cr, 128, 120);
        cairo_arc(cr, 128, 120, 200, k * kPi / 8, k * kPi / 8 + kPi / 16);
        cairo_close_path(cr);
    }
    setColour(cr, 0xFFFFFF, 0.08);
    cairo_fill(cr);
    setColour(cr, kCream);
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 6, 6, 244, 244);
    cairo_stroke(cr);
    starPath(cr, 128, 58, 30, 12, 0);
    setColour(cr, 0xFFD23F);
    cairo_fill(cr);
    cairo_new_path(cr);
    centredTextPath(cr, "ZEMRIK", 128, 128, 50, true, true);
    cairo_set_line_width(cr, 8);
    setColour(cr, kCream);
    cairo_stroke_preserve(cr);
    setColour(cr, kOrange);
    cairo_fill(cr);
    setColour(cr, kCream);
    centredText(cr, "de polderpixels", 128, 182, 20, false, true);
    centredText(cr, "mmxxvi", 128, 212, 16, false, true);
    return texture("zemrik.tga", canvas);
}

Picture credit(const char* file, const char* role, const char* name1, const char* name2) {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kCream);
    heading(cr, role, 78, 40);
    setColour(cr, kDelft);
    cairo_rectangle(cr, 48, 110, 160, 3);
    cairo_fill(cr);
    centredText(cr, name1, 128, 148, 26, true, true);
    if (name2 != nullptr) centredText(cr, name2, 128, 188, 26, true, true);
    return texture(file, canvas);
}

Picture greetings() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kDelftLight);
    heading(cr, "groeten", 52, 34);
    setColour(cr, kDelft);
    const char* names[5] = {"team hagelslag", "bitje & bytje", "de molenaars", "kaaskop crew", "jij!"};
    for (int k = 0; k < 5; ++k) centredText(cr, names[k], 128, 98 + k * 29, 19, k == 4, true);
    return texture("greets.tga", canvas);
}

Picture farewell() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    card(cr, kCream);
    heading(cr, "tot ziens!", 96, 38);
    setColour(cr, kDelft);
    centredText(cr, "en dank je wel", 128, 146, 20, false, true);
    for (int k = 0; k < 3; ++k) {
        starPath(cr, 88 + k * 40, 192, 12, 5, 0);
        setColour(cr, k == 1 ? kOrange : kDelft);
        cairo_fill(cr);
    }
    return texture("thanks.tga", canvas);
}

// A Delft tile: white glaze, a blue windmill in a medallion and corner flourishes; repeats seamlessly.
// One square tile drawn on a 256x256 canvas (the caller may scale it).
void drawTile(cairo_t* cr) {
    setColour(cr, kDelft);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 128, 128, 84, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, 128, 128, 74, 0, 2 * kPi);
    cairo_stroke(cr);
    // The windmill.
    cairo_move_to(cr, 112, 180);
    cairo_line_to(cr, 120, 112);
    cairo_line_to(cr, 136, 112);
    cairo_line_to(cr, 144, 180);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    for (int s = 0; s < 4; ++s) {
        const double a = 0.4 + s * kPi / 2;
        cairo_move_to(cr, 128, 110);
        cairo_line_to(cr, 128 + 56 * std::cos(a), 110 + 56 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 70, 182);
    cairo_curve_to(cr, 100, 172, 156, 172, 186, 182);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Corner quarter-flowers: together with the neighbouring tiles they make whole flowers.
    for (int c = 0; c < 4; ++c) {
        const double x = c % 2 == 0 ? 0 : 256, y = c / 2 == 0 ? 0 : 256;
        for (int k = 0; k < 8; ++k) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, k * kPi / 4);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 10, 12, 10, 26, 0, 34);
            cairo_curve_to(cr, -10, 26, -10, 12, 0, 0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

// Two tiles one above the other, each squeezed to half height: a pillar piece twice as tall as wide shows them
// square, with half the triangles of one piece per tile.
Picture tile() {
    Canvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    setColour(cr, 0xF4F6FB);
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
