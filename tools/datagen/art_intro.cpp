// The intro's pictures: six frames of a windmill at sunset, the "voor jou" bouquet and the zemrik logo.
#include <cstdio>
#include <string>

#include "canvas.h"

namespace datagen {

namespace {

constexpr std::uint32_t kDelft = 0x1D3F8F;
constexpr std::uint32_t kOrange = 0xFF7A00;
constexpr std::uint32_t kCream = 0xFDF0D5;
constexpr std::uint32_t kTulipRed = 0xE63946;
constexpr std::uint32_t kInk = 0x20142A;

// Frame i of the loop; the demo shows the frames backwards (5, 4, ..., 0), so the phase grows as i falls.
// The sails have four-fold symmetry and the rays eighteen-fold: one loop turns them by one period.
RgbImage introFrame(int index) {
    const double phase = (5 - index) / 6.0;
    Canvas canvas(kViewWidth, kViewHeight);
    cairo_t* cr = canvas.cr();
    const double horizon = 236;
    const double sunX = 396, sunY = 214;

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.10, 0.08, 0.30);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.62, 0.22, 0.45);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 1.00, 0.62, 0.30);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Sun rays: eighteen soft wedges turning about the sun.
    const int rays = 18;
    for (int k = 0; k < rays; ++k) {
        const double a = (k + phase) * 2 * kPi / rays;
        cairo_move_to(cr, sunX, sunY);
        cairo_arc(cr, sunX, sunY, 800, a, a + kPi / rays);
        cairo_close_path(cr);
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(sunX, sunY, 30, sunX, sunY, 520);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.85, 0.5, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.6, 0.4, 0.0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    cairo_pattern_t* sun = cairo_pattern_create_radial(sunX, sunY - 10, 5, sunX, sunY, 62);
    cairo_pattern_add_color_stop_rgb(sun, 0.0, 1.0, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(sun, 1.0, 1.0, 0.55, 0.10);
    cairo_arc(cr, sunX, sunY, 62, 0, 2 * kPi);
    cairo_set_source(cr, sun);
    cairo_fill(cr);
    cairo_pattern_destroy(sun);

    // Tulip fields: coloured rows running to a vanishing point on the horizon.
    const std::uint32_t rows[5] = {kTulipRed, 0xFFD23F, 0xF78FB3, kOrange, 0xC9184A};
    cairo_rectangle(cr, 0, horizon, kViewWidth, kViewHeight - horizon);
    setColour(cr, 0x2D6A4F);
    cairo_fill(cr);
    const double vanishX = 330;
    for (int k = -14; k < 16; ++k) {
        const double x0 = vanishX + k * 70.0, x1 = vanishX + (k + 0.55) * 70.0;
        cairo_move_to(cr, vanishX + (x0 - vanishX) * 0.04, horizon);
        cairo_line_to(cr, vanishX + (x1 - vanishX) * 0.04, horizon);
        cairo_line_to(cr, vanishX + (x1 - vanishX) * 3.2, kViewHeight + 40);
        cairo_line_to(cr, vanishX + (x0 - vanishX) * 3.2, kViewHeight + 40);
        cairo_close_path(cr);
        setColour(cr, rows[(k + 20) % 5]);
        cairo_fill(cr);
        // Tulip heads along the row, growing as the row comes nearer.
        const std::uint32_t c = rows[(k + 20) % 5];
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 340.0, ((c >> 8) & 0xFF) / 340.0, (c & 0xFF) / 340.0);
        for (int j = 1; j < 26; ++j) {
            const double s = (j / 26.0) * (j / 26.0);
            const double y = horizon + (kViewHeight + 40 - horizon) * s;
            const double left = vanishX + (x0 - vanishX) * (0.04 + 3.16 * s);
            const double right = vanishX + (x1 - vanishX) * (0.04 + 3.16 * s);
            for (int d = 0; d < 3; ++d) {
                const double x = left + (right - left) * (d + 0.5 + 0.2 * ((j + d) % 2)) / 3.2;
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 1.0, 0.7);
                cairo_arc(cr, 0, 0, 0.4 + 7.0 * s, 0, 2 * kPi);
                cairo_restore(cr);
                cairo_fill(cr);
            }
        }
    }
    // Haze over the far field.
    cairo_pattern_t* haze = cairo_pattern_create_linear(0, horizon, 0, horizon + 50);
    cairo_pattern_add_color_stop_rgba(haze, 0.0, 1.0, 0.7, 0.45, 0.8);
    cairo_pattern_add_color_stop_rgba(haze, 1.0, 1.0, 0.7, 0.45, 0.0);
    cairo_rectangle(cr, 0, horizon, kViewWidth, 50);
    cairo_set_source(cr, haze);
    cairo_fill(cr);

    // A dyke with a row of far poplars.
    setColour(cr, 0x3A2140);
    cairo_move_to(cr, 0, horizon + 2);
    for (int x = 0; x <= kViewWidth; x += 20) cairo_line_to(cr, x, horizon - 3 - 2 * std::sin(x * 0.05));
    cairo_line_to(cr, kViewWidth, horizon + 4);
    cairo_line_to(cr, 0, horizon + 4);
    cairo_fill(cr);
    for (int k = 0; k < 9; ++k) {
        const double x = 250 + k * 23 + (k % 3) * 5;
        cairo_save(cr);
        cairo_translate(cr, x, horizon - 12);
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, 0, 12 + k % 2 * 3, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
    }

    // The windmill: tapering body, cap, gallery, door; its sails turn with the loop. It stands right of the sun,
    // clear of the bouquet (overlay 1 covers the lower left) and of the ribbon below, so the one thing that moves
    // stays in sight through the first half of the intro.
    const double millX = 508, hubY = 112;
    setColour(cr, 0x2A1633);
    cairo_move_to(cr, millX - 44, horizon + 8);
    cairo_line_to(cr, millX - 24, hubY + 10);
    cairo_line_to(cr, millX + 24, hubY + 10);
    cairo_line_to(cr, millX + 44, horizon + 8);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, millX - 30, hubY + 12);
    cairo_curve_to(cr, millX - 28, hubY - 18, millX + 28, hubY - 18, millX + 30, hubY + 12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, millX - 52, 176, 104, 6);
    cairo_fill(cr);
    setColour(cr, 0xFFB347);
    cairo_rectangle(cr, millX - 6, 136, 12, 16);
    cairo_rectangle(cr, millX - 20, 196, 10, 12);
    cairo_fill(cr);
    setColour(cr, 0x5C3A21);
    cairo_move_to(cr, millX - 11, horizon + 8);
    cairo_line_to(cr, millX - 11, 210);
    cairo_arc(cr, millX, 210, 11, kPi, 0);
    cairo_line_to(cr, millX + 11, horizon + 8);
    cairo_fill(cr);
    const double sailTurn = -phase * kPi / 2;  // Dutch mills turn anticlockwise, seen from the front
    for (int s = 0; s < 4; ++s) {
        cairo_save(cr);
        cairo_translate(cr, millX, hubY);
        cairo_rotate(cr, sailTurn + s * kPi / 2 + 0.3);
        setColour(cr, 0x2A1633);
        cairo_rectangle(cr, -3, 0, 6, 118);
        cairo_fill(cr);
        // The lattice of the sail.
        cairo_set_line_width(cr, 1.6);
        cairo_rectangle(cr, 4, 22, 22, 94);
        for (int r = 0; r < 7; ++r) {
            cairo_move_to(cr, 4, 22 + r * 94.0 / 6);
            cairo_line_to(cr, 26, 22 + r * 94.0 / 6);
        }
        cairo_move_to(cr, 15, 22);
        cairo_line_to(cr, 15, 116);
        cairo_stroke(cr);
        setColour(cr, kCream, 0.35);
        cairo_rectangle(cr, 4, 22, 22, 94);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    setColour(cr, 0x2A1633);
    cairo_arc(cr, millX, hubY, 7, 0, 2 * kPi);
    cairo_fill(cr);

    // Three birds gliding on the wind.
    cairo_set_line_width(cr, 2.2);
    setColour(cr, 0x2A1633);
    const double birds[3][2] = {{250, 58}, {286, 80}, {218, 92}};
    for (const auto& b : birds) {
        const double flap = 4 * std::sin(phase * 2 * kPi + b[0]);
        cairo_move_to(cr, b[0] - 12, b[1] - flap);
        cairo_curve_to(cr, b[0] - 8, b[1] - 6, b[0] - 3, b[1] - 4, b[0], b[1]);
        cairo_curve_to(cr, b[0] + 3, b[1] - 4, b[0] + 8, b[1] - 6, b[0] + 12, b[1] - flap);
        cairo_stroke(cr);
    }
    return canvas.rgb();
}

void tulip(cairo_t* cr, double x, double y, double size, double lean, std::uint32_t colour) {
    // Stem and leaf from the bottom of the picture up to the flower head at (x, y).
    cairo_set_line_width(cr, size * 0.16);
    setColour(cr, 0x2D6A4F);
    cairo_move_to(cr, x - lean * 2.2, y + size * 6);
    cairo_curve_to(cr, x - lean * 1.2, y + size * 3, x - lean * 0.3, y + size, x, y);
    cairo_stroke(cr);
    setColour(cr, 0x40916C);
    cairo_move_to(cr, x - lean * 1.5, y + size * 4.6);
    cairo_curve_to(cr, x - lean * 1.5 - size * 1.2, y + size * 3.4, x - lean - size * 1.3, y + size * 2.2,
                   x - lean - size * 0.9, y + size * 1.6);
    cairo_curve_to(cr, x - lean - size * 0.4, y + size * 2.6, x - lean * 1.2, y + size * 3.6, x - lean * 1.5,
                   y + size * 4.6);
    cairo_fill(cr);
    // The cup: three petals.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, lean * 0.01);
    setColour(cr, colour);
    cairo_move_to(cr, -size * 0.75, -size * 0.9);
    cairo_curve_to(cr, -size * 0.9, size * 0.2, -size * 0.5, size * 0.65, 0, size * 0.65);
    cairo_curve_to(cr, size * 0.5, size * 0.65, size * 0.9, size * 0.2, size * 0.75, -size * 0.9);
    cairo_line_to(cr, size * 0.38, -size * 0.45);
    cairo_line_to(cr, 0, -size * 1.05);
    cairo_line_to(cr, -size * 0.38, -size * 0.45);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    setColour(cr, 0x000000, 0.25);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    setColour(cr, 0xFFFFFF, 0.35);
    cairo_move_to(cr, -size * 0.45, -size * 0.5);
    cairo_curve_to(cr, -size * 0.5, 0, -size * 0.3, size * 0.35, -size * 0.05, size * 0.4);
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Overlay 1 (at 0, 146): a bouquet of tulips and a ribbon saying "voor jou". The shapes are drawn twice, once in
// colour and once as the matte (black where the overlay shows), so the two always match.
void drawBouquet(cairo_t* cr, bool matte) {
    struct Flower {
        double x, y, size, lean;
        std::uint32_t colour;
    };
    // Back row first, so the front flowers overlap it.
    const Flower flowers[] = {{40, 70, 19, -14, 0xFFD23F},  {78, 40, 20, -6, kOrange},   {118, 30, 21, 2, kTulipRed},
                              {158, 44, 20, 9, 0xF78FB3},   {192, 72, 19, 15, 0xFFD23F}, {60, 96, 21, -9, 0xC9184A},
                              {100, 78, 22, -2, 0xF78FB3},  {142, 82, 22, 5, kOrange},   {178, 108, 20, 12, kTulipRed},
                              {84, 118, 20, -5, kTulipRed}, {124, 120, 21, 3, 0xFFD23F}};
    for (const Flower& f : flowers) tulip(cr, f.x, f.y, f.size, f.lean, matte ? 0x000000 : f.colour);

    // The paper cone that holds them, with a bow.
    cairo_move_to(cr, 36, 132);
    cairo_line_to(cr, 206, 132);
    cairo_line_to(cr, 138, 214);
    cairo_line_to(cr, 104, 214);
    cairo_close_path(cr);
    if (matte) {
        setGrey(cr, 0);
        cairo_fill(cr);
    } else {
        cairo_pattern_t* paper = cairo_pattern_create_linear(36, 0, 206, 0);
        cairo_pattern_add_color_stop_rgb(paper, 0.0, 0.93, 0.88, 0.78);
        cairo_pattern_add_color_stop_rgb(paper, 0.5, 1.0, 0.97, 0.90);
        cairo_pattern_add_color_stop_rgb(paper, 1.0, 0.85, 0.80, 0.70);
        cairo_set_source(cr, paper);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(paper);
        setColour(cr, 0x8D6E63);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Delft-blue dots printed on the paper.
        setColour(cr, kDelft, 0.55);
        for (int k = 0; k < 14; ++k) {
            const double y = 142 + (k / 5) * 22, x = 70 + (k % 5) * 26 + (k / 5) * 9;
            if (y < 214 && x > 40 + (y - 132) * 0.82 && x < 206 - (y - 132) * 0.82) {
                cairo_arc(cr, x, y, 2.5, 0, 2 * kPi);
                cairo_fill(cr);
            }
        }
    }
    if (matte) {
        setGrey(cr, 0);
    } else {
        setColour(cr, kOrange);
    }
    cairo_arc(cr, 121, 170, 9, 0, 2 * kPi);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, 121, 170);
        cairo_curve_to(cr, 121 + side * 14, 150, 121 + side * 34, 160, 121 + side * 28, 176);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_move_to(cr, 121, 170);
        cairo_line_to(cr, 121 + side * 18, 204);
        cairo_line_to(cr, 121 + side * 8, 200);
        cairo_close_path(cr);
        cairo_fill(cr);
    }

    // The ribbon, a wave across the lower part with folded ends.
    auto ribbonPath = [&](double offset) {
        cairo_move_to(cr, 210, 140 + offset);
        cairo_curve_to(cr, 320, 110 + offset, 430, 190 + offset, 600, 136 + offset);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (matte) {
        setGrey(cr, 0);
    } else {
        setColour(cr, 0x9D0208);
    }
    // Swallow-tailed ends behind the ribbon's two ends.
    cairo_move_to(cr, 176, 122);
    cairo_line_to(cr, 214, 116);
    cairo_line_to(cr, 224, 160);
    cairo_line_to(cr, 186, 168);
    cairo_line_to(cr, 196, 146);
    cairo_close_path(cr);
    cairo_move_to(cr, 586, 114);
    cairo_line_to(cr, 636, 110);
    cairo_line_to(cr, 622, 134);
    cairo_line_to(cr, 636, 160);
    cairo_line_to(cr, 586, 160);
    cairo_close_path(cr);
    cairo_fill(cr);
    ribbonPath(0);
    cairo_set_line_width(cr, 46);
    if (matte) {
        setGrey(cr, 0);
    } else {
        setColour(cr, kTulipRed);
    }
    cairo_stroke(cr);
    if (!matte) {
        cairo_set_line_width(cr, 2);
        setColour(cr, kCream, 0.8);
        ribbonPath(-19);
        cairo_stroke(cr);
        ribbonPath(19);
        cairo_stroke(cr);
        // The words follow the wave, letter by letter.
        const char* words = "voor jou";
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 30);
        double x = 316;
        for (const char* c = words; *c != 0; ++c) {
            const char letter[2] = {*c, 0};
            cairo_text_extents_t e;
            cairo_text_extents(cr, letter, &e);
            // Height of the ribbon's centre line near x (sampled from the same curve).
            double best = 1e9, yAt = 150, slope = 0;
            for (int k = 0; k <= 200; ++k) {
                const double t = k / 200.0, u = 1 - t;
                const double bx = u * u * u * 210 + 3 * u * u * t * 320 + 3 * u * t * t * 430 + t * t * t * 600;
                const double by = u * u * u * 140 + 3 * u * u * t * 110 + 3 * u * t * t * 190 + t * t * t * 136;
                if (std::abs(bx - x) < best) {
                    best = std::abs(bx - x);
                    yAt = by;
                    const double dx = 3 * u * u * 110 + 6 * u * t * 110 + 3 * t * t * 170;
                    const double dy = 3 * u * u * -30 + 6 * u * t * 80 + 3 * t * t * -54;
                    slope = std::atan2(dy, dx);
                }
            }
            cairo_save(cr);
            cairo_translate(cr, x, yAt);
            cairo_rotate(cr, slope);
            cairo_move_to(cr, 0, 10);
            setColour(cr, kCream);
            cairo_show_text(cr, letter);
            cairo_restore(cr);
            x += e.x_advance + 2;
        }
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Picture overlayColour(const char* name, int w, int h, void (*draw)(cairo_t*, bool)) {
    Canvas canvas(w, h);
    canvas.fill(0.5, 0.5, 0.5);
    draw(canvas.cr(), false);
    Picture p;
    p.fileName = name;
    p.kind = PictureKind::Colour;
    p.colour = canvas.rgb();
    return p;
}

Picture overlayMatte(const char* name, int w, int h, void (*draw)(cairo_t*, bool)) {
    Canvas canvas(w, h);
    canvas.fill(1, 1, 1);
    draw(canvas.cr(), true);
    Picture p;
    p.fileName = name;
    p.kind = PictureKind::Matte;
    p.grey = canvas.grey();
    // Feather the edges so the overlay melts into the picture beneath (0 = overlay, 255 = picture).
    blurGrey(p.grey, 2, 2);
    return p;
}

}  // namespace

// The logo's Delft-blue medallion with its windmill, centred on (cx, cy), 100 px across the rim.
void drawMedallion(cairo_t* cr, double cx, double cy, bool matte) {
    // Medallion with a scalloped rim.
    cairo_new_path(cr);
    for (int k = 0; k <= 48; ++k) {
        const double a = k * 2 * kPi / 48;
        const double r = 96 + 4 * std::cos(k * kPi);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    if (matte) {
        setGrey(cr, 0);
    } else {
        setColour(cr, kCream);
    }
    cairo_fill(cr);
    if (!matte) {
        cairo_arc(cr, cx, cy, 86, 0, 2 * kPi);
        setColour(cr, kDelft);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 78, 0, 2 * kPi);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Delft-blue ornament: little windmill crosses and dots around the inner ring.
        for (int k = 0; k < 16; ++k) {
            const double a = k * 2 * kPi / 16;
            const double x = cx + 70 * std::cos(a), y = cy + 70 * std::sin(a);
            if (k % 2 == 0) {
                cairo_arc(cr, x, y, 3, 0, 2 * kPi);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, x - 4, y - 4);
                cairo_line_to(cr, x + 4, y + 4);
                cairo_move_to(cr, x + 4, y - 4);
                cairo_line_to(cr, x - 4, y + 4);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
        }
        // A little windmill in the top of the medallion.
        cairo_move_to(cr, cx - 9, cy - 30);
        cairo_line_to(cr, cx - 5, cy - 52);
        cairo_line_to(cr, cx + 5, cy - 52);
        cairo_line_to(cr, cx + 9, cy - 30);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2.4);
        for (int s = 0; s < 4; ++s) {
            const double a = 0.5 + s * kPi / 2;
            cairo_move_to(cr, cx, cy - 52);
            cairo_line_to(cr, cx + 22 * std::cos(a), cy - 52 + 22 * std::sin(a));
        }
        cairo_stroke(cr);
    }
}

void drawIcon(cairo_t* cr) {
    // The medallion low and left of the square, the logo's star over its rim at the top right.
    const double cx = 106, cy = 114;
    drawMedallion(cr, cx, cy, false);
    // The name's first letter in the logo's colours, big enough to read at 48 px.
    cairo_new_path(cr);
    centredTextPath(cr, "Z", cx, cy + 18, 120, true, true);
    cairo_set_line_width(cr, 12);
    setColour(cr, kCream);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    setColour(cr, kInk);
    cairo_stroke_preserve(cr);
    setColour(cr, 0xF28C1A);
    cairo_fill(cr);
    starPath(cr, 176, 44, 30, 13, 0.2);
    setColour(cr, 0xFFD23F);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, kInk);
    cairo_stroke(cr);
}

namespace {

// Overlay 2 (at 160, 62): the zemrik logo, a Delft-blue medallion with the name across it and a wand's star.
constexpr int kLogoWidth = 320, kLogoHeight = 236;
void drawLogo(cairo_t* cr, bool matte) {
    const double cx = kLogoWidth / 2.0, cy = 112;
    auto ink = [&](std::uint32_t colour) {
        if (matte) {
            setGrey(cr, 0);
        } else {
            setColour(cr, colour);
        }
    };
    drawMedallion(cr, cx, cy, matte);
    // A wand sweeping up behind the name, ending in a star with sparkles.
    cairo_set_line_width(cr, 6);
    ink(kInk);
    cairo_move_to(cr, 40, 200);
    cairo_curve_to(cr, 90, 190, 200, 170, 262, 52);
    cairo_stroke(cr);
    starPath(cr, 268, 40, 26, 11, 0.2);
    ink(0xFFD23F);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    ink(kInk);
    cairo_stroke(cr);
    const double sparkles[5][3] = {{300, 18, 7}, {232, 22, 5}, {300, 78, 6}, {214, 60, 4}, {306, 46, 3}};
    for (const auto& s : sparkles) {
        starPath(cr, s[0], s[1], s[2], s[2] * 0.4, 0);
        ink(0xFFFFFF);
        cairo_fill(cr);
    }
    // The name, wider than the medallion: orange letters with a dark outline and a cream halo.
    cairo_new_path(cr);
    centredTextPath(cr, "ZEMRIK", cx, cy + 14, 64, true, true);
    cairo_set_line_width(cr, 12);
    ink(kCream);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    ink(kInk);
    cairo_stroke_preserve(cr);
    if (!matte) {
        cairo_pattern_t* fillGradient = cairo_pattern_create_linear(0, cy - 20, 0, cy + 40);
        cairo_pattern_add_color_stop_rgb(fillGradient, 0.0, 1.0, 0.78, 0.25);
        cairo_pattern_add_color_stop_rgb(fillGradient, 1.0, 0.95, 0.35, 0.0);
        cairo_set_source(cr, fillGradient);
        cairo_fill(cr);
        cairo_pattern_destroy(fillGradient);
    } else {
        cairo_fill(cr);
    }
    // The subtitle on a small banner under the medallion.
    cairo_rectangle(cr, cx - 96, 206, 192, 26);
    ink(kDelft);
    cairo_fill(cr);
    if (!matte) {
        setColour(cr, kCream);
        centredText(cr, "een sprookje", cx, 219, 17, false, true);
    }
}

}  // namespace

std::vector<Picture> makeIntroPictures() {
    std::vector<Picture> pictures;
    for (int i = 0; i < 6; ++i) {
        Picture p;
        p.fileName = "cycle" + std::to_string(i + 1) + ".pcx";
        p.kind = PictureKind::Colour;
        p.colour = introFrame(i);
        pictures.push_back(std::move(p));
    }
    pictures.push_back(overlayColour("voorjou2.pcx", kViewWidth, kViewHeight - 146, drawBouquet));
    pictures.push_back(overlayMatte("voorjoua.pcx", kViewWidth, kViewHeight - 146, drawBouquet));
    pictures.push_back(overlayColour("mervillogo.pcx", kLogoWidth, kLogoHeight, drawLogo));
    pictures.push_back(overlayMatte("mervillogoa.pcx", kLogoWidth, kLogoHeight, drawLogo));
    return pictures;
}

}  // namespace datagen
