// A cairo drawing surface with the few helpers the pack's pictures share.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pack.h"

namespace datagen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void fill(double r, double g, double b);

    RgbImage rgb();
    // The red channel: grey pictures are drawn in greys.
    GreyImage grey();

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Colour from 0xRRGGBB.
void setColour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0);
void setGrey(cairo_t* cr, int level);
// Text centred on (x, y) (the middle of its ink box).
void centredText(cairo_t* cr, const char* text, double x, double y, double size, bool bold, bool serif);
// Text outline path centred on (x, y), for filling and stroking separately.
void centredTextPath(cairo_t* cr, const char* text, double x, double y, double size, bool bold, bool serif);
// A five-pointed star path.
void starPath(cairo_t* cr, double x, double y, double outer, double inner, double rotation);
// Box blur (radius in pixels), used to feather mattes.
void blurGrey(GreyImage& image, int radius, int passes);

// The credits flight seen from above, for the contact sheet (credits3ds.cpp).
void drawCreditsMap(cairo_t* cr, double left, double top, double width, double height);

// The sheet of every picture (contactsheet.cpp) as PNG bytes: each picture with its name, the scenes
// put together the way the demo shows them, and, when drawMap is given, the credits flight from
// above. Empty when the PNG could not be made.
using MapDrawer = void (*)(cairo_t* cr, double left, double top, double width, double height);
Bytes drawContactSheet(const std::vector<Picture>& pictures, MapDrawer drawMap);

inline constexpr double kPi = 3.14159265358979323846;

}  // namespace datagen
