// The story's pictures: ink-drawn sprites (multiplied onto the backdrop) and the two colour-cycled backdrops.
#include <cmath>

#include "canvas.h"

namespace datagen {

namespace {

// Sprite greys: white leaves the backdrop alone, ink is nearly black, and two tints give shapes some body.
constexpr int kPaper = 255, kInk = 24, kShade = 150, kTint = 215;

struct Sprite {
    Canvas canvas;
    cairo_t* cr;
    Sprite(int w, int h) : canvas(w, h), cr(canvas.cr()) { canvas.fill(1, 1, 1); }
    void ink(double width) {
        setGrey(cr, kInk);
        cairo_set_line_width(cr, width);
    }
    // Fill the current path with a grey, then outline it in ink.
    void fillAndOutline(int grey, double width) {
        setGrey(cr, grey);
        cairo_fill_preserve(cr);
        ink(width);
        cairo_stroke(cr);
    }
    void sparkle(double x, double y, double r) {
        cairo_new_path(cr);
        starPath(cr, x, y, r, r * 0.35, 0);
        fillAndOutline(kTint, 1.5);
    }
};

Picture sprite(const char* name, Sprite& s) {
    Picture p;
    p.fileName = name;
    p.kind = PictureKind::Sprite;
    p.grey = s.canvas.grey();
    return p;
}

// A comic panel frame with a drop shadow; returns nothing, the caller draws inside.
void panel(Sprite& s, double x, double y, double w, double h) {
    cairo_t* cr = s.cr;
    cairo_rectangle(cr, x + 5, y + 5, w, h);
    setGrey(cr, kShade);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w, h);
    setGrey(cr, kPaper);
    cairo_fill_preserve(cr);
    s.ink(3.5);
    cairo_stroke(cr);
}

// The witch's hat: a bent cone with a brim.
void hat(cairo_t* cr, double x, double y, double size, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    cairo_move_to(cr, -size, 0);
    cairo_curve_to(cr, -size * 0.4, -size * 0.3, -size * 0.3, -size * 1.2, size * 0.3, -size * 1.6);
    cairo_curve_to(cr, size * 0.1, -size * 1.1, size * 0.3, -size * 0.4, size, 0);
    cairo_close_path(cr);
    setGrey(cr, 60);
    cairo_fill(cr);
    cairo_move_to(cr, -size * 1.5, size * 0.05);
    cairo_curve_to(cr, -size * 0.5, -size * 0.35, size * 0.5, -size * 0.35, size * 1.5, size * 0.05);
    cairo_curve_to(cr, size * 0.5, size * 0.2, -size * 0.5, size * 0.2, -size * 1.5, size * 0.05);
    setGrey(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A hand-drawn arrow along a cubic curve with a filled head at the end.
void arrow(Sprite& s, double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x1, double y1) {
    cairo_t* cr = s.cr;
    s.ink(6);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, c1x, c1y, c2x, c2y, x1, y1);
    cairo_stroke(cr);
    const double a = std::atan2(y1 - c2y, x1 - c2x);
    cairo_move_to(cr, x1 + 16 * std::cos(a), y1 + 16 * std::sin(a));
    cairo_line_to(cr, x1 + 13 * std::cos(a + 2.3), y1 + 13 * std::sin(a + 2.3));
    cairo_line_to(cr, x1 + 13 * std::cos(a - 2.3), y1 + 13 * std::sin(a - 2.3));
    cairo_close_path(cr);
    setGrey(cr, kInk);
    cairo_fill(cr);
    // Motion dashes at the tail.
    cairo_set_line_width(cr, 2.5);
    const double b = std::atan2(c1y - y0, c1x - x0);
    for (int k = -1; k <= 1; ++k) {
        const double px = x0 - 8 * std::cos(b) + k * 9 * std::sin(b), py = y0 - 8 * std::sin(b) - k * 9 * std::cos(b);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px - 10 * std::cos(b), py - 10 * std::sin(b));
    }
    cairo_stroke(cr);
}

// The witch on her broom, side view, facing right; (x, y) is the middle of the broomstick.
void witchOnBroom(Sprite& s, double x, double y, double k) {
    cairo_t* cr = s.cr;
    // Bristles.
    cairo_move_to(cr, x - 70 * k, y);
    cairo_line_to(cr, x - 110 * k, y - 18 * k);
    cairo_line_to(cr, x - 118 * k, y + 4 * k);
    cairo_line_to(cr, x - 108 * k, y + 22 * k);
    cairo_close_path(cr);
    s.fillAndOutline(kShade, 2.5 * k);
    for (int b = -2; b <= 2; ++b) {
        cairo_move_to(cr, x - 74 * k, y + b * 2 * k);
        cairo_line_to(cr, x - 112 * k, y + b * 8 * k);
    }
    s.ink(1.2 * k);
    cairo_stroke(cr);
    // Stick.
    s.ink(5 * k);
    cairo_move_to(cr, x - 75 * k, y);
    cairo_line_to(cr, x + 70 * k, y - 8 * k);
    cairo_stroke(cr);
    // Cape flapping behind.
    cairo_move_to(cr, x - 5 * k, y - 40 * k);
    cairo_curve_to(cr, x - 40 * k, y - 40 * k, x - 60 * k, y - 30 * k, x - 78 * k, y - 44 * k);
    cairo_curve_to(cr, x - 66 * k, y - 20 * k, x - 50 * k, y - 6 * k, x - 10 * k, y - 6 * k);
    cairo_close_path(cr);
    s.fillAndOutline(70, 2 * k);
    // Body and skirt.
    cairo_move_to(cr, x - 4 * k, y - 48 * k);
    cairo_curve_to(cr, x + 12 * k, y - 40 * k, x + 22 * k, y - 14 * k, x + 20 * k, y + 6 * k);
    cairo_line_to(cr, x - 24 * k, y + 8 * k);
    cairo_curve_to(cr, x - 18 * k, y - 12 * k, x - 16 * k, y - 36 * k, x - 4 * k, y - 48 * k);
    cairo_close_path(cr);
    s.fillAndOutline(90, 2.5 * k);
    // Striped stocking and boot.
    cairo_move_to(cr, x + 10 * k, y + 6 * k);
    cairo_line_to(cr, x + 26 * k, y + 30 * k);
    s.ink(6 * k);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 22 * k, y + 30 * k);
    cairo_line_to(cr, x + 38 * k, y + 27 * k);
    cairo_line_to(cr, x + 40 * k, y + 22 * k);
    s.ink(5 * k);
    cairo_stroke(cr);
    // Head: a long nose, a smile, the hat.
    cairo_arc(cr, x + 2 * k, y - 58 * k, 11 * k, 0, 2 * kPi);
    s.fillAndOutline(kTint, 2.5 * k);
    cairo_move_to(cr, x + 11 * k, y - 60 * k);
    cairo_line_to(cr, x + 26 * k, y - 54 * k);
    cairo_line_to(cr, x + 11 * k, y - 53 * k);
    s.fillAndOutline(kTint, 2 * k);
    cairo_arc(cr, x + 6 * k, y - 61 * k, 1.6 * k, 0, 2 * kPi);
    setGrey(cr, kInk);
    cairo_fill(cr);
    hat(cr, x - 2 * k, y - 66 * k, 16 * k, -0.35);
    // Hair streaming back.
    s.ink(2 * k);
    for (int h = 0; h < 3; ++h) {
        cairo_move_to(cr, x - 8 * k, y - (60 - h * 4) * k);
        cairo_curve_to(cr, x - 20 * k, y - (62 - h * 5) * k, x - 26 * k, y - (52 - h * 4) * k, x - 34 * k,
                       y - (56 - h * 3) * k);
    }
    cairo_stroke(cr);
    // Arm holding the stick.
    cairo_move_to(cr, x + 4 * k, y - 36 * k);
    cairo_line_to(cr, x + 24 * k, y - 12 * k);
    s.ink(4 * k);
    cairo_stroke(cr);
}

Picture toverstok() {
    Sprite s(170, 150);
    cairo_t* cr = s.cr;
    // The wand, tilted, with a star on top and a trail of sparkles.
    cairo_move_to(cr, 30, 135);
    cairo_line_to(cr, 105, 55);
    s.ink(9);
    cairo_stroke(cr);
    cairo_move_to(cr, 30, 135);
    cairo_line_to(cr, 50, 114);
    cairo_set_line_width(cr, 5);
    setGrey(cr, kTint);
    cairo_stroke(cr);
    cairo_new_path(cr);
    starPath(cr, 115, 42, 34, 14, 0.25);
    s.fillAndOutline(kTint, 3.5);
    cairo_new_path(cr);
    starPath(cr, 115, 42, 16, 7, 0.25);
    setGrey(cr, kPaper);
    cairo_fill(cr);
    s.sparkle(150, 90, 8);
    s.sparkle(70, 28, 7);
    s.sparkle(158, 22, 5);
    s.sparkle(140, 128, 5);
    s.ink(2);
    for (int r = 0; r < 8; ++r) {
        const double a = r * kPi / 4 + 0.2;
        cairo_move_to(cr, 115 + 42 * std::cos(a), 42 + 42 * std::sin(a));
        cairo_line_to(cr, 115 + 50 * std::cos(a), 42 + 50 * std::sin(a));
    }
    cairo_stroke(cr);
    return sprite("toverstok.pcx", s);
}

Picture bezemride() {
    Sprite s(236, 150);
    cairo_t* cr = s.cr;
    // Speed lines, a moon behind, the witch racing right.
    cairo_arc(cr, 176, 44, 30, 0, 2 * kPi);
    setGrey(cr, kTint);
    cairo_fill(cr);
    cairo_arc(cr, 190, 36, 26, 0, 2 * kPi);
    setGrey(cr, kPaper);
    cairo_fill(cr);
    s.ink(2.5);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 6 + k * 6, 80 + k * 14);
        cairo_line_to(cr, 40 + k * 8, 80 + k * 14);
    }
    cairo_stroke(cr);
    witchOnBroom(s, 126, 104, 1.0);
    s.sparkle(20, 130, 6);
    s.sparkle(48, 60, 4);
    return sprite("bezemride.pcx", s);
}

// Galgje, the Dutch hangman game: the gallows holds only the witch's hat, and the word is half guessed.
Picture galg() {
    Sprite s(130, 200);
    cairo_t* cr = s.cr;
    s.ink(7);
    cairo_move_to(cr, 10, 150);
    cairo_line_to(cr, 80, 150);
    cairo_move_to(cr, 30, 150);
    cairo_line_to(cr, 30, 12);
    cairo_line_to(cr, 100, 12);
    cairo_move_to(cr, 30, 40);
    cairo_line_to(cr, 58, 12);
    cairo_stroke(cr);
    s.ink(2.5);
    cairo_move_to(cr, 100, 12);
    cairo_line_to(cr, 100, 54);
    cairo_stroke(cr);
    hat(cr, 100, 80, 18, 0.1);
    s.ink(2);
    cairo_move_to(cr, 84, 96);
    cairo_curve_to(cr, 92, 104, 108, 104, 116, 96);
    cairo_stroke(cr);
    // The word: Z _ M _ I _ (six letters, three found).
    const char* letters[6] = {"Z", "", "M", "", "I", ""};
    for (int k = 0; k < 6; ++k) {
        const double x = 12 + k * 19;
        s.ink(3);
        cairo_move_to(cr, x, 188);
        cairo_line_to(cr, x + 13, 188);
        cairo_stroke(cr);
        setGrey(cr, kInk);
        if (letters[k][0] != 0) centredText(cr, letters[k], x + 6.5, 175, 17, true, false);
    }
    return sprite("galg.pcx", s);
}

// "Hands off!": a big open hand pushing away, with shock lines.
Picture handweg() {
    Sprite s(220, 200);
    cairo_t* cr = s.cr;
    cairo_save(cr);
    cairo_translate(cr, 112, 112);
    cairo_rotate(cr, -0.15);
    // Palm and fingers.
    cairo_new_path(cr);
    cairo_move_to(cr, -40, 70);
    cairo_curve_to(cr, -48, 30, -50, 10, -46, -10);
    const double fingers[4][3] = {{-34, -70, 11}, {-10, -84, 11}, {14, -78, 11}, {36, -60, 10}};
    for (const auto& f : fingers) {
        cairo_line_to(cr, f[0] - f[2], f[1] + 50);
        cairo_line_to(cr, f[0] - f[2], f[1]);
        cairo_arc(cr, f[0], f[1], f[2], kPi, 0);
        cairo_line_to(cr, f[0] + f[2], f[1] + 50);
    }
    cairo_line_to(cr, 48, 0);
    cairo_curve_to(cr, 62, -14, 84, -16, 80, 2);
    cairo_curve_to(cr, 70, 20, 56, 40, 44, 70);
    cairo_close_path(cr);
    s.fillAndOutline(kTint, 4);
    // Palm lines and a cuff.
    s.ink(2);
    cairo_move_to(cr, -30, 20);
    cairo_curve_to(cr, -10, 30, 10, 28, 30, 14);
    cairo_move_to(cr, -24, 40);
    cairo_curve_to(cr, -6, 34, 8, 40, 20, 50);
    cairo_stroke(cr);
    cairo_rectangle(cr, -46, 70, 94, 22);
    s.fillAndOutline(kShade, 3.5);
    cairo_restore(cr);
    s.ink(4);
    const double lines[5][4] = {
        {20, 40, 40, 60}, {14, 96, 40, 98}, {24, 150, 44, 132}, {196, 30, 176, 52}, {206, 96, 184, 98}};
    for (const auto& l : lines) {
        cairo_move_to(cr, l[0], l[1]);
        cairo_line_to(cr, l[2], l[3]);
    }
    cairo_stroke(cr);
    return sprite("handweg.pcx", s);
}

// The cheese guillotine: a Gouda wheel waits under the blade.
Picture guillo() {
    Sprite s(170, 200);
    cairo_t* cr = s.cr;
    // Posts and crossbar.
    cairo_rectangle(cr, 30, 10, 14, 176);
    cairo_rectangle(cr, 126, 10, 14, 176);
    cairo_rectangle(cr, 24, 4, 122, 14);
    s.fillAndOutline(kShade, 3);
    // The blade, slanted, with a rope.
    cairo_move_to(cr, 44, 40);
    cairo_line_to(cr, 126, 40);
    cairo_line_to(cr, 126, 58);
    cairo_line_to(cr, 44, 78);
    cairo_close_path(cr);
    s.fillAndOutline(kTint, 3);
    s.ink(2);
    cairo_move_to(cr, 85, 18);
    cairo_line_to(cr, 85, 40);
    cairo_stroke(cr);
    // The cheese wheel with a missing wedge, and holes.
    cairo_save(cr);
    cairo_translate(cr, 85, 156);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, 44, 0.5, 2 * kPi);
    cairo_line_to(cr, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    setGrey(cr, kTint);
    cairo_fill_preserve(cr);
    s.ink(3);
    cairo_stroke(cr);
    cairo_rectangle(cr, 41, 156, 88, 20);
    setGrey(cr, kTint);
    cairo_fill(cr);
    s.ink(3);
    cairo_move_to(cr, 41, 156);
    cairo_line_to(cr, 41, 176);
    cairo_move_to(cr, 129, 156);
    cairo_line_to(cr, 129, 176);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 85, 176);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, 44, 0, kPi);
    cairo_restore(cr);
    s.ink(3);
    cairo_stroke(cr);
    for (const auto& h : {std::pair{60.0, 150.0}, {76.0, 162.0}, {104.0, 146.0}, {110.0, 166.0}}) {
        cairo_arc(cr, h.first, h.second, 3.5, 0, 2 * kPi);
        setGrey(cr, kShade);
        cairo_fill(cr);
    }
    return sprite("guillo.pcx", s);
}

// The getaway, seen from behind: the witch flies off, skirt up, polka-dot bloomers to the world.
Picture reet() {
    Sprite s(284, 326);  // at y 30 its top stays clear for the "einde" banner drawn over it
    cairo_t* cr = s.cr;
    const double cx = 142, cy = 214;
    // Broom across, bristles to the right.
    s.ink(8);
    cairo_move_to(cr, 20, cy + 40);
    cairo_line_to(cr, 220, cy + 20);
    cairo_stroke(cr);
    cairo_move_to(cr, 214, cy + 20);
    cairo_line_to(cr, 274, cy - 6);
    cairo_line_to(cr, 280, cy + 26);
    cairo_line_to(cr, 270, cy + 50);
    cairo_close_path(cr);
    s.fillAndOutline(kShade, 3);
    // Legs dangling either side.
    s.ink(10);
    cairo_move_to(cr, cx - 30, cy + 30);
    cairo_curve_to(cr, cx - 50, cy + 60, cx - 56, cy + 80, cx - 48, cy + 96);
    cairo_move_to(cr, cx + 30, cy + 26);
    cairo_curve_to(cr, cx + 48, cy + 54, cx + 56, cy + 76, cx + 52, cy + 92);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 62, cy + 100);
    cairo_line_to(cr, cx - 40, cy + 98);
    cairo_move_to(cr, cx + 40, cy + 96);
    cairo_line_to(cr, cx + 62, cy + 96);
    s.ink(9);
    cairo_stroke(cr);
    // Bloomers: two round halves with dots and frills.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * 24, cy + 8);
        cairo_scale(cr, 1.0, 0.9);
        cairo_arc(cr, 0, 0, 36, 0, 2 * kPi);
        cairo_restore(cr);
        s.fillAndOutline(kPaper, 3.5);
    }
    for (int d = 0; d < 12; ++d) {
        const double x = cx - 48 + (d % 4) * 32 + (d / 4 % 2) * 14, y = cy - 16 + (d / 4) * 20;
        cairo_arc(cr, x, y, 4.5, 0, 2 * kPi);
        setGrey(cr, kShade);
        cairo_fill(cr);
    }
    s.ink(3);
    cairo_move_to(cr, cx, cy - 20);
    cairo_line_to(cr, cx, cy + 30);
    cairo_stroke(cr);
    // Skirt flipped up, then the back, the hair and the hat.
    cairo_move_to(cr, cx - 70, cy - 20);
    cairo_curve_to(cr, cx - 80, cy - 60, cx - 40, cy - 80, cx, cy - 76);
    cairo_curve_to(cr, cx + 40, cy - 80, cx + 80, cy - 60, cx + 70, cy - 20);
    cairo_curve_to(cr, cx + 50, cy - 36, cx + 20, cy - 30, cx, cy - 36);
    cairo_curve_to(cr, cx - 20, cy - 30, cx - 50, cy - 36, cx - 70, cy - 20);
    cairo_close_path(cr);
    s.fillAndOutline(70, 3);
    cairo_move_to(cr, cx - 26, cy - 74);
    cairo_curve_to(cr, cx - 30, cy - 110, cx + 30, cy - 110, cx + 26, cy - 74);
    cairo_close_path(cr);
    s.fillAndOutline(90, 3);
    cairo_arc(cr, cx, cy - 118, 16, 0, 2 * kPi);
    s.fillAndOutline(110, 3);
    hat(cr, cx, cy - 128, 24, 0.12);
    // A hand waving bye-bye over the shoulder.
    s.ink(5);
    cairo_move_to(cr, cx + 22, cy - 96);
    cairo_line_to(cr, cx + 56, cy - 128);
    cairo_stroke(cr);
    cairo_arc(cr, cx + 60, cy - 134, 8, 0, 2 * kPi);
    s.fillAndOutline(kTint, 2.5);
    s.ink(2);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, cx + 60, cy - 134, 14 + k * 6, -1.4, -0.4);
        cairo_new_sub_path(cr);
    }
    cairo_stroke(cr);
    // A trail of stars behind (to the lower left).
    s.sparkle(34, 304, 7);
    s.sparkle(70, 286, 5);
    s.sparkle(16, 264, 4);
    return sprite("reet.pcx", s);
}

// Panel 1: once upon a time, a cottage under the moon.
Picture story1() {
    Sprite s(180, 160);
    cairo_t* cr = s.cr;
    panel(s, 4, 4, 168, 148);
    cairo_rectangle(cr, 6, 6, 164, 144);
    cairo_clip(cr);
    cairo_arc(cr, 130, 40, 20, 0, 2 * kPi);
    setGrey(cr, kTint);
    cairo_fill(cr);
    cairo_arc(cr, 140, 34, 18, 0, 2 * kPi);
    setGrey(cr, kPaper);
    cairo_fill(cr);
    s.sparkle(40, 30, 5);
    s.sparkle(86, 22, 4);
    s.sparkle(160, 80, 3);
    // Hill and the crooked cottage with a lit window and a curl of smoke.
    cairo_move_to(cr, 0, 150);
    cairo_curve_to(cr, 40, 110, 120, 110, 180, 140);
    cairo_line_to(cr, 180, 160);
    cairo_line_to(cr, 0, 160);
    s.fillAndOutline(kShade, 2.5);
    cairo_move_to(cr, 50, 126);
    cairo_line_to(cr, 52, 88);
    cairo_line_to(cr, 100, 84);
    cairo_line_to(cr, 104, 124);
    cairo_close_path(cr);
    s.fillAndOutline(kTint, 3);
    cairo_move_to(cr, 42, 92);
    cairo_line_to(cr, 74, 52);
    cairo_line_to(cr, 112, 88);
    cairo_close_path(cr);
    s.fillAndOutline(60, 3);
    cairo_rectangle(cr, 62, 100, 14, 12);
    s.fillAndOutline(kPaper, 2);
    cairo_rectangle(cr, 84, 104, 12, 20);
    s.fillAndOutline(90, 2);
    s.ink(2);
    cairo_move_to(cr, 96, 66);
    cairo_curve_to(cr, 88, 56, 104, 50, 96, 40);
    cairo_curve_to(cr, 90, 32, 104, 26, 100, 18);
    cairo_stroke(cr);
    return sprite("story1.pcx", s);
}

// Panel 2: the black cat is puzzled.
Picture story2() {
    Sprite s(180, 160);
    cairo_t* cr = s.cr;
    panel(s, 4, 4, 168, 148);
    // Cat body sitting, tail curling.
    cairo_move_to(cr, 60, 140);
    cairo_curve_to(cr, 50, 110, 58, 80, 80, 74);
    cairo_curve_to(cr, 102, 80, 110, 110, 100, 140);
    cairo_close_path(cr);
    s.fillAndOutline(40, 2.5);
    s.ink(7);
    cairo_move_to(cr, 100, 136);
    cairo_curve_to(cr, 130, 140, 140, 110, 124, 100);
    cairo_stroke(cr);
    cairo_arc(cr, 80, 64, 20, 0, 2 * kPi);
    setGrey(cr, 40);
    cairo_fill(cr);
    cairo_move_to(cr, 62, 56);
    cairo_line_to(cr, 64, 36);
    cairo_line_to(cr, 76, 48);
    cairo_move_to(cr, 98, 56);
    cairo_line_to(cr, 96, 36);
    cairo_line_to(cr, 84, 48);
    cairo_fill(cr);
    // Big round eyes looking up at the question mark.
    for (int e = -1; e <= 1; e += 2) {
        cairo_arc(cr, 80 + e * 8, 62, 6, 0, 2 * kPi);
        setGrey(cr, kPaper);
        cairo_fill(cr);
        cairo_arc(cr, 80 + e * 8 + 2, 59, 2.5, 0, 2 * kPi);
        setGrey(cr, kInk);
        cairo_fill(cr);
    }
    s.ink(1.2);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    for (int w = -1; w <= 1; ++w) {
        cairo_move_to(cr, 68, 72 + w * 3);
        cairo_line_to(cr, 48, 70 + w * 6);
        cairo_move_to(cr, 92, 72 + w * 3);
        cairo_line_to(cr, 112, 70 + w * 6);
    }
    cairo_stroke(cr);
    // Thought bubble with a question mark.
    cairo_arc(cr, 138, 40, 24, 0, 2 * kPi);
    s.fillAndOutline(kPaper, 2.5);
    cairo_arc(cr, 112, 66, 5, 0, 2 * kPi);
    s.fillAndOutline(kPaper, 2);
    cairo_arc(cr, 104, 76, 3, 0, 2 * kPi);
    s.fillAndOutline(kPaper, 2);
    setGrey(cr, kInk);
    centredText(cr, "?", 138, 41, 32, true, true);
    return sprite("story2.pcx", s);
}

// Strip 3: the broom's trail of stars across the sky.
Picture story3() {
    Sprite s(340, 70);
    cairo_t* cr = s.cr;
    s.ink(3);
    cairo_set_dash(cr, (const double[]){10, 8}, 2, 0);
    cairo_move_to(cr, 10, 50);
    cairo_curve_to(cr, 90, 10, 170, 70, 250, 30);
    cairo_curve_to(cr, 280, 16, 300, 20, 320, 34);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int k = 0; k < 6; ++k) s.sparkle(40 + k * 52, 20 + (k % 2) * 28, 6 + k % 3 * 2);
    hat(cr, 322, 40, 12, 0.4);
    return sprite("story3.pcx", s);
}

// Panel 4: startled eyes and a big exclamation mark.
Picture story4() {
    Sprite s(140, 120);
    cairo_t* cr = s.cr;
    panel(s, 4, 4, 128, 108);
    for (int e = -1; e <= 1; e += 2) {
        cairo_save(cr);
        cairo_translate(cr, 52 + e * 18, 62);
        cairo_scale(cr, 0.8, 1.0);
        cairo_arc(cr, 0, 0, 16, 0, 2 * kPi);
        cairo_restore(cr);
        s.fillAndOutline(kPaper, 3);
        cairo_arc(cr, 52 + e * 18 + 3, 66, 5, 0, 2 * kPi);
        setGrey(cr, kInk);
        cairo_fill(cr);
    }
    s.ink(3);
    cairo_move_to(cr, 24, 36);
    cairo_line_to(cr, 44, 40);
    cairo_move_to(cr, 80, 40);
    cairo_line_to(cr, 62, 36);
    cairo_stroke(cr);
    setGrey(cr, kInk);
    centredText(cr, "!", 110, 58, 60, true, true);
    cairo_move_to(cr, 96, 24);
    cairo_curve_to(cr, 90, 34, 94, 40, 98, 40);
    cairo_curve_to(cr, 102, 40, 104, 34, 96, 24);
    setGrey(cr, kShade);
    cairo_fill(cr);
    return sprite("story4.pcx", s);
}

// Strip 5: neat wedges of cheese in a row, and a delighted mouse.
Picture story5() {
    Sprite s(380, 70);
    cairo_t* cr = s.cr;
    for (int k = 0; k < 6; ++k) {
        const double x = 14 + k * 46;
        // A wedge lying down: the top face, then the cut face in front with its holes.
        cairo_move_to(cr, x, 34);
        cairo_line_to(cr, x + 34, 20);
        cairo_line_to(cr, x + 40, 34);
        cairo_close_path(cr);
        s.fillAndOutline(kTint, 2.5);
        cairo_rectangle(cr, x, 34, 40, 26);
        s.fillAndOutline(190, 2.5);
        cairo_move_to(cr, x + 40, 34);
        cairo_line_to(cr, x + 34, 20);
        s.ink(2.5);
        cairo_stroke(cr);
        for (const auto& h : {std::pair{10.0, 44.0}, {24.0, 52.0}, {30.0, 41.0}}) {
            cairo_arc(cr, x + h.first, h.second, 3.2, 0, 2 * kPi);
            setGrey(cr, kShade);
            cairo_fill(cr);
        }
    }
    // Mouse.
    cairo_save(cr);
    cairo_translate(cr, 330, 44);
    cairo_scale(cr, 1.4, 1.0);
    cairo_arc(cr, 0, 0, 16, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
    s.fillAndOutline(kShade, 2.5);
    cairo_arc(cr, 316, 28, 7, 0, 2 * kPi);
    s.fillAndOutline(kTint, 2);
    s.ink(2.5);
    cairo_move_to(cr, 352, 44);
    cairo_curve_to(cr, 366, 44, 370, 30, 362, 24);
    cairo_stroke(cr);
    cairo_arc(cr, 306, 38, 2, 0, 2 * kPi);
    setGrey(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, 308, 36);
    cairo_line_to(cr, 294, 36);
    s.ink(1.2);
    cairo_stroke(cr);
    return sprite("story5.pcx", s);
}

// Banner 6: the end.
Picture story6() {
    Sprite s(160, 56);
    cairo_t* cr = s.cr;
    cairo_move_to(cr, 4, 14);
    cairo_line_to(cr, 24, 14);
    cairo_line_to(cr, 24, 46);
    cairo_line_to(cr, 4, 46);
    cairo_line_to(cr, 14, 30);
    cairo_close_path(cr);
    cairo_move_to(cr, 156, 14);
    cairo_line_to(cr, 136, 14);
    cairo_line_to(cr, 136, 46);
    cairo_line_to(cr, 156, 46);
    cairo_line_to(cr, 146, 30);
    cairo_close_path(cr);
    s.fillAndOutline(kShade, 2.5);
    cairo_rectangle(cr, 20, 6, 120, 36);
    s.fillAndOutline(kPaper, 3);
    setGrey(cr, kInk);
    centredText(cr, "einde", 80, 24, 24, true, true);
    return sprite("story6.pcx", s);
}

Picture pijl(const char* name, int w, int h, double x0, double y0, double c1x, double c1y, double c2x, double c2y,
             double x1, double y1) {
    Sprite s(w, h);
    arrow(s, x0, y0, c1x, c1y, c2x, c2y, x1, y1);
    return sprite(name, s);
}

}  // namespace

std::vector<Picture> makeStoryPictures() {
    std::vector<Picture> pictures;
    pictures.push_back(toverstok());
    pictures.push_back(pijl("pijl1.pcx", 96, 56, 14, 40, 40, 8, 60, 8, 76, 26));
    pictures.push_back(bezemride());
    pictures.push_back(pijl("pijl2.pcx", 48, 110, 10, 12, 40, 30, 36, 60, 30, 90));
    pictures.push_back(galg());
    pictures.push_back(handweg());
    pictures.push_back(pijl("pijl3.pcx", 140, 60, 124, 40, 90, 4, 50, 8, 24, 34));
    pictures.push_back(guillo());
    pictures.push_back(reet());
    pictures.push_back(story1());
    pictures.push_back(story2());
    pictures.push_back(story3());
    pictures.push_back(story4());
    pictures.push_back(story5());
    pictures.push_back(story6());

    // disco2: a staircase spiral of sixteen steps per turn; as the colours cycle the spiral turns.
    Picture disco;
    disco.fileName = "disco2.pcx";
    disco.kind = PictureKind::Backdrop;
    disco.grey = {kViewWidth, kViewHeight, std::vector<std::uint8_t>(kViewWidth * kViewHeight)};
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            const double dx = x - 320.0, dy = y - 180.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx) + kPi;  // 0 .. 2 pi
            const int sector = static_cast<int>(a * 48 / (2 * kPi)) % 48;
            const int ring = static_cast<int>(r / 26.0);
            // 48 facets per turn; every third facet steps the band on, 16 steps (0 mod 8) per turn.
            disco.grey.pixels[static_cast<std::size_t>(y) * kViewWidth + x] =
                static_cast<std::uint8_t>((ring + sector / 3) & 7);
        }
    }
    pictures.push_back(std::move(disco));
    return pictures;
}

// rule: a chequered floor and ceiling in perspective whose rows race towards the viewer as the colours cycle
// (the value grows with distance, so a colour moves to nearer rows as the shift grows), and a shimmering band of
// fine lines along the horizon, where perspective rows would shrink below a pixel.
Picture makeCreditsBackdrop() {
    Picture rule;
    rule.fileName = "rule.pcx";
    rule.kind = PictureKind::Backdrop;
    rule.grey = {kViewWidth, kViewHeight, std::vector<std::uint8_t>(kViewWidth * kViewHeight)};
    const double eyeHeight = 100.0;  // units above the floor (and below the ceiling); focal length 512
    for (int y = 0; y < kViewHeight; ++y) {
        const double dy = std::abs(y - 179.5);
        for (int x = 0; x < kViewWidth; ++x) {
            int value;
            if (dy < 26) {
                value = -static_cast<int>(dy / 3.0) + (y < 180 ? 4 : 0);  // moves away from the horizon, as the rows do
            } else {
                const double depth = eyeHeight * 512.0 / dy;
                const double across = (x - 319.5) * eyeHeight / dy;
                const int row = static_cast<int>(depth / 90.0);
                const int column = static_cast<int>(std::floor(across / 60.0));
                value = row + (column & 1) * 4;
            }
            rule.grey.pixels[static_cast<std::size_t>(y) * kViewWidth + x] = static_cast<std::uint8_t>(value & 7);
        }
    }
    return rule;
}

}  // namespace datagen
