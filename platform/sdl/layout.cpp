// Window sizes and picture rectangles for any screen; see layout.h.
#include "platform/sdl/layout.h"

#include <algorithm>
#include <cstdint>

// Rounds a * b / c to the nearest integer, in 64 bits so 16384-pixel sizes cannot overflow.
static int scaleRounded(int a, int b, int c) {
    return static_cast<int>((std::int64_t{a} * b + c / 2) / c);
}

int wholeMultiple(PixelSize output, PixelSize picture) {
    if (picture.width <= 0 || picture.height <= 0) return 0;
    return std::max(0, std::min(output.width / picture.width, output.height / picture.height));
}

PixelRect fitPicture(PixelSize output, PixelSize picture) {
    if (output.width <= 0 || output.height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    PixelSize size = output;
    // Compare the aspect ratios by cross-multiplying: the wider output gets bars at the sides.
    if (std::int64_t{output.width} * picture.height > std::int64_t{output.height} * picture.width) {
        size.width = std::max(1, scaleRounded(output.height, picture.width, picture.height));
    } else {
        size.height = std::max(1, scaleRounded(output.width, picture.height, picture.width));
    }
    return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width, size.height};
}

PixelSize windowSizeFor(PixelSize area, PixelSize picture) {
    const int multiple = wholeMultiple(area, picture);
    if (multiple >= 1) return {picture.width * multiple, picture.height * multiple};
    const PixelRect fit = fitPicture(area, picture);
    return {std::max(1, fit.width), std::max(1, fit.height)};
}

PixelRect centreIn(PixelRect area, PixelSize size) {
    const int x = area.x + std::max(0, (area.width - size.width) / 2);
    const int y = area.y + std::max(0, (area.height - size.height) / 2);
    return {x, y, size.width, size.height};
}

// A sharp picture within this many pixels of a whole multiple keeps the multiple and thin bars: linear
// filtering for one or two pixels would soften every edge of the picture for nothing.
constexpr int kSharpSlack = 2;

ScalePlan planScaling(PixelSize output, PixelSize picture, ScaleMethod method) {
    const PixelRect fit = fitPicture(output, picture);
    if (method == ScaleMethod::Smooth) return {fit, 1, fit.width != picture.width || fit.height != picture.height};
    const int multiple = wholeMultiple(output, picture);
    if (multiple < 1) return {fit, 1, true};
    const PixelSize whole{picture.width * multiple, picture.height * multiple};
    if (fit.width - whole.width <= kSharpSlack && fit.height - whole.height <= kSharpSlack) {
        return {centreIn({0, 0, output.width, output.height}, whole), multiple, false};
    }
    return {fit, multiple, true};
}
