// PNG files read through libpng's simplified interface; see png.h.
#include "support/png.h"

#include <png.h>

#include "base/view.h"

namespace testsupport {

std::uint32_t RgbImage::pixel(int x, int y) const {
    // Computed in size_t. In a 640-wide picture, (2, 1) starts at byte (640 + 2)*3 = 1926.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    // at(): a test that reads past the picture fails there instead of reading anything.
    return static_cast<std::uint32_t>(rgb.at(at)) << 16 | static_cast<std::uint32_t>(rgb.at(at + 1)) << 8 |
           rgb.at(at + 2);
}

// One reservation, then the pixels row by row in 0x00RRGGBB form.
std::vector<std::uint32_t> RgbImage::pixels() const {
    std::vector<std::uint32_t> all;
    all.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) all.push_back(pixel(x, y));
    }
    return all;
}

RgbImage readPng(const std::filesystem::path& path) {
    RgbImage picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header. On failure `error` holds the path and libpng's message, and width and
    // height stay 0.
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
        picture.error = path.string() + ": " + image.message;
        return picture;
    }
    // Asking for RGB makes libpng convert whatever the file holds to three bytes a pixel.
    // PNG_IMAGE_SIZE sizes the buffer for that format, and a row stride of 0 means packed rows.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        picture.error = path.string() + ": " + image.message;
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

std::vector<std::uint32_t> frameView(const RgbImage& frame) {
    // The view's first row: the byte offset divided by 4 bytes a pixel and by the surface width.
    constexpr int kTop = kViewOffsetBytes / 4 / kSurfaceWidth;
    std::vector<std::uint32_t> view;
    // Any other size gives an empty view, which a comparison with an expected view reports as a
    // mismatch.
    if (frame.width != kSurfaceWidth || frame.height != kSurfaceHeight) return view;
    view.reserve(kViewPixels);
    for (int y = kTop; y < kTop + kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) view.push_back(frame.pixel(x, y));
    }
    return view;
}

}  // namespace testsupport
