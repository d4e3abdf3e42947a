// What the 2D scenes share for their pictures: loading and checking them at start-up, turning them into
// view pixels, and clipping a placed picture to the view.
#include "scenes/picture.h"

#include <algorithm>
#include <string>

#include "base/datafiles.h"
#include "base/view.h"

DataFileRule pictureRule(std::string_view name, DataKind kind) {
    // Only the part after the last slash or backslash is looked up, so "data\\cycle1.pcx" is found
    // by "cycle1.pcx".
    const std::size_t slash = name.find_last_of("\\/");
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const DataFileRule* rule = findDataFileRule(file);
    // A name outside the table gets a rule of the given kind with the other fields defaulted.
    return rule ? *rule : DataFileRule{file, kind};
}

Result loadPicture(std::string_view name, DataKind kind, PcxImage& image, const PictureSize* colourSize) {
    return checkPictureFile(pictureRule(name, kind), dataPath(name), image, colourSize);
}

std::vector<std::uint32_t> toViewPixels(const PcxImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::vector<std::uint32_t> pixels(count);
    const std::uint8_t* rgb = image.pixels.data();
    // The loop stops at the last whole triple, so a short pixel buffer leaves the remaining pixels
    // zero.
    for (std::size_t p = 0; p < count && 3 * p + 2 < image.pixels.size(); ++p) {
        pixels[p] = static_cast<std::uint32_t>(rgb[3 * p]) << 16 | static_cast<std::uint32_t>(rgb[3 * p + 1]) << 8 |
                    rgb[3 * p + 2];
    }
    return pixels;
}

bool clipToView(int x, int y, int width, int height, ViewClip& clip) {
    if (width <= 0 || height <= 0) return false;
    // The edges are worked out in 64 bits so that x + width cannot overflow int.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, kViewWidth);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, kViewHeight);
    // This is also false when the picture lies wholly off one side of the view.
    if (left >= right || top >= bottom) return false;
    clip.left = static_cast<int>(left);
    clip.top = static_cast<int>(top);
    clip.width = static_cast<int>(right - left);
    clip.height = static_cast<int>(bottom - top);
    // For x = -3, y = -2 and width 10, the first drawn pixel is row 2, column 3: 2 * 10 + 3 = 23.
    clip.sourceOffset = static_cast<std::size_t>((top - y) * width + (left - x));
    return true;
}
