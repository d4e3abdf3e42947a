// Canvas: cairo surfaces turned into the pack's plain pictures.
#include "canvas.h"

#include <algorithm>
#include <vector>

namespace datagen {

// Creates an RGB24 surface, where each pixel is a 32-bit word with the top byte unused, and a
// context that draws on it. The Canvas owns both, and copying is deleted so each is destroyed
// exactly once.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_)) {
    // These settings stay on cr_ for every later drawing on this canvas unless a caller changes
    // them.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The context is released first, then the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Paint covers the whole surface regardless of the current path. Save and restore keep this colour
// from becoming the source for later drawing.
void Canvas::fill(double r, double g, double b) {
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, r, g, b);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Flushing first makes pending drawing visible in the raw data. RGB24 stores each pixel as a
// native 32-bit word 0x00RRGGBB, so shifts pull out the bytes. For example, 0x001D3F8F gives 0x1D,
// 0x3F, 0x8F.
RgbImage Canvas::rgb() {
    cairo_surface_flush(surface_);
    RgbImage image{width_, height_, std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_ * 3)};
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows can be padded, so each row is found through the stride rather than width * 4.
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::size_t p = (static_cast<std::size_t>(y) * width_ + x) * 3;
            image.pixels[p] = static_cast<std::uint8_t>(row[x] >> 16);
            image.pixels[p + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            image.pixels[p + 2] = static_cast<std::uint8_t>(row[x]);
        }
    }
    return image;
}

GreyImage Canvas::grey() {
    cairo_surface_flush(surface_);
    GreyImage image{width_, height_, std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_)};
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            // Only bits 16 to 23 (red) are kept, so green and blue drawn here are lost.
            image.pixels[static_cast<std::size_t>(y) * width_ + x] = static_cast<std::uint8_t>(row[x] >> 16);
        }
    }
    return image;
}

void setColour(cairo_t* cr, std::uint32_t rgb, double alpha) {
    // For example, 0xFF7A00 becomes 1.0, 122/255 ≈ 0.478 and 0.
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void setGrey(cairo_t* cr, int level) {
    cairo_set_source_rgb(cr, level / 255.0, level / 255.0, level / 255.0);
}

// The font face and size stay set on cr after return. x_bearing and y_bearing offset the pen from
// the ink box. For example, with width 100 and x_bearing 2 at x = 128, the pen goes to 76, so the
// ink spans 78 to 178, centred on 128.
void centredTextPath(cairo_t* cr, const char* text, double x, double y, double size, bool bold, bool serif) {
    cairo_select_font_face(cr, serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, text);
}

void centredText(cairo_t* cr, const char* text, double x, double y, double size, bool bold, bool serif) {
    // Clears any leftover path so only the text gets filled.
    cairo_new_path(cr);
    centredTextPath(cr, text, x, y, size, bold, serif);
    cairo_fill(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, double rotation) {
    // A new sub-path lets a star join an existing path without a connecting line.
    cairo_new_sub_path(cr);
    for (int k = 0; k < 10; ++k) {
        // Ten vertices 36° apart alternate between the outer and inner radius. With rotation 0 the
        // first point sits at -π/2, straight up on cairo's y-down axes.
        const double a = rotation - kPi / 2 + k * kPi / 5;
        const double r = (k % 2 == 0) ? outer : inner;
        if (k == 0) {
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        } else {
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

// Separable box blur: each pass blurs every row, then every column. Edges repeat the end pixel.
// Radius 0 leaves the image unchanged.
void blurGrey(GreyImage& image, int radius, int passes) {
    const int w = image.width, h = image.height;
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    for (int pass = 0; pass < passes; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int count = dir == 0 ? h : w;
            const int length = dir == 0 ? w : h;
            for (int a = 0; a < count; ++a) {
                auto at = [&](int b) -> std::uint8_t& {
                    return dir == 0 ? image.pixels[static_cast<std::size_t>(a) * w + b]
                                    : image.pixels[static_cast<std::size_t>(b) * w + a];
                };
                // Each line is copied first so that values written back do not feed the sums for
                // later pixels.
                for (int b = 0; b < length; ++b) line[b] = at(b);
                for (int b = 0; b < length; ++b) {
                    int sum = 0;
                    for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(b + k, 0, length - 1)];
                    // Adding radius before dividing rounds. For example, with radius 1, 0, 255, 0
                    // gives a centre of (255 + 1) / 3 = 85.
                    at(b) = static_cast<std::uint8_t>((sum + radius) / (2 * radius + 1));
                }
            }
        }
    }
}

}  // namespace datagen
