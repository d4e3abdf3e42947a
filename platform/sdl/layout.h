// Where the live window goes and where the 640x480 picture lands in it: plain arithmetic on pixel
// sizes, kept apart from SDL so every screen size can be tried in a test.
#pragma once

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// How the picture is enlarged to the output.
enum class ScaleMethod {
    Sharp,   // nearest-neighbour to the largest whole multiple, then linear only for what remains
    Smooth,  // linear all the way
};

// The largest whole multiple of the picture (at least 1x) that fits the area; where even 1x does not
// fit, the picture's aspect ratio scaled down to fit. Never larger than the area, never empty.
PixelSize windowSizeFor(PixelSize area, PixelSize picture);

// A rectangle of the given size in the middle of the area; where it is larger than the area it starts at
// the area's top or left edge, so a window's title bar stays on screen.
PixelRect centreIn(PixelRect area, PixelSize size);

// The largest rectangle with the picture's aspect ratio inside the output, centred: black bars fill the
// rest, at the sides or above and below. Sizes are rounded to the nearest pixel.
PixelRect fitPicture(PixelSize output, PixelSize picture);

// The largest whole number n with n times the picture inside the output; 0 when even 1x does not fit.
int wholeMultiple(PixelSize output, PixelSize picture);

// One frame's enlargement: the picture is first repeated `multiple` times per pixel (nearest-neighbour,
// 1 for none), then, with smoothStep, filtered linearly from that size to `target`.
struct ScalePlan {
    PixelRect target;
    int multiple = 1;
    bool smoothStep = false;
    bool operator==(const ScalePlan&) const = default;
};

ScalePlan planScaling(PixelSize output, PixelSize picture, ScaleMethod method);
