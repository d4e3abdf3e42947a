// The credits' textures: 256x256 cards in Delft blue and orange, one per credit, and a tile for the pillars.
#include <algorithm>

#include "boards.h"
#include "canvas.h"

namespace datagen {

namespace {

// The tile is painted in a washed blue on a faintly blue glaze: what still flickers on a distant pillar flickers
// between two close tones.
constexpr std::uint32_t kTileBlue = 0x4A6CB4;
constexpr std::uint32_t kTileGlaze = 0xE6ECF6;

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
    cairo_set_line_width(cr, 2 * kBoardBorder);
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

Picture board(const char* file, const std::vector<BoardLine>& lines) {
    Picture p;
    p.fileName = file;
    p.kind = PictureKind::Texture;
    p.colour = drawBoard(lines);
    return p;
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
    textures.push_back(board("code.tga", {{"code"}, {"klompvoet"}}));
    textures.push_back(board("music.tga", {{"music"}, {"dj"}, {"stroopwafel"}}));
    textures.push_back(board("gfx.tga", {{"graphics"}, {"tulpje"}, {"& molenwiek"}}));
    textures.push_back(
        board("greets.tga",
              {{"groeten"}, {"team hagelslag"}, {"bitje & bytje"}, {"de molenaars"}, {"kaaskop crew"}, {"jij!"}}));
    textures.push_back(farewell());
    textures.push_back(tile());
    return textures;
}

}  // namespace datagen
