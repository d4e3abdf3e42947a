// The contact sheet: every picture of the pack on one PNG, and the scenes put together the way the demo shows them.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "canvas.h"

namespace datagen {

namespace {

// Linear search returning the first picture with this file name, or nullptr. Every caller skips
// its drawing on nullptr.
const Picture* find(const std::vector<Picture>& pictures, const std::string& name) {
    for (const Picture& p : pictures) {
        if (p.fileName == name) return &p;
    }
    return nullptr;
}

// Puts each grey value into all three channels so that masks and sprites can go through place,
// which takes RGB.
RgbImage greyToRgb(const GreyImage& g) {
    RgbImage out{g.width, g.height, std::vector<std::uint8_t>(g.pixels.size() * 3)};
    for (std::size_t i = 0; i < g.pixels.size(); ++i)
        out.pixels[3 * i] = out.pixels[3 * i + 1] = out.pixels[3 * i + 2] = g.pixels[i];
    return out;
}

RgbImage backdrop(const GreyImage& g, int shift) {
    RgbImage out{g.width, g.height, std::vector<std::uint8_t>(g.pixels.size() * 3)};
    for (std::size_t i = 0; i < g.pixels.size(); ++i) {
        // Only the low three bits of grey + shift pick a colour, so shifting rotates the colours.
        // For example, grey 13 with shift 3 gives 16 & 7 = 0.
        const std::uint32_t c = kCycleColours[(g.pixels[i] + shift) & 7];
        out.pixels[3 * i] = static_cast<std::uint8_t>(c >> 16);
        out.pixels[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        out.pixels[3 * i + 2] = static_cast<std::uint8_t>(c);
    }
    return out;
}

// The demo's blends: a x b / 256 rounded down.
std::uint8_t blend(int a, int b) {
    // For example, 255 × 200 / 256 = 199, so even full white darkens by one step, and 0 gives
    // black.
    return static_cast<std::uint8_t>(a * b / 256);
}

void multiplySprite(RgbImage& view, const GreyImage& sprite, int x, int y) {
    // Sprite rows and columns that would fall past the view's bottom or right edge are skipped.
    for (int r = 0; r < sprite.height && y + r < view.height; ++r) {
        for (int c = 0; c < sprite.width && x + c < view.width; ++c) {
            const int g = sprite.pixels[static_cast<std::size_t>(r) * sprite.width + c];
            std::uint8_t* d = &view.pixels[(static_cast<std::size_t>(y + r) * view.width + x + c) * 3];
            for (int k = 0; k < 3; ++k) d[k] = blend(g, d[k]);
        }
    }
}

// A matte value of 255 keeps the view and 0 takes the colour image. The colour image is indexed
// with the matte's own index k, so it must match the matte's size. For example, m = 128, view 200,
// colour 100 gives 100 + 49 = 149, and the sum never passes 254.
void matteOverlay(RgbImage& view, const RgbImage& colour, const GreyImage& matte, int x, int y) {
    for (int r = 0; r < matte.height && y + r < view.height; ++r) {
        for (int c = 0; c < matte.width && x + c < view.width; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * matte.width + c;
            const int m = matte.pixels[k];
            std::uint8_t* d = &view.pixels[(static_cast<std::size_t>(y + r) * view.width + x + c) * 3];
            for (int b = 0; b < 3; ++b)
                d[b] = static_cast<std::uint8_t>(blend(m, d[b]) + blend(255 - m, colour.pixels[3 * k + b]));
        }
    }
}

// Owns its surface and context like Canvas, and starts painted dark grey.
class Sheet {
public:
    Sheet(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), cr_(cairo_create(surface_)) {
        cairo_set_source_rgb(cr_, 0.16, 0.16, 0.18);
        cairo_paint(cr_);
    }
    ~Sheet() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Draws the image scaled into a box of width w at (x, y) with a caption; returns the box's height.
    double place(const RgbImage& image, double x, double y, double w, const std::string& caption) {
        // The RGB bytes are packed into a temporary surface. The flush comes before writing its
        // memory, and mark_dirty after, so that cairo sees the new pixels.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int r = 0; r < image.height; ++r) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(r) * stride);
            for (int c = 0; c < image.width; ++c) {
                const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(r) * image.width + c) * 3];
                row[c] = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
            }
        }
        cairo_surface_mark_dirty(s);
        // Height follows the aspect ratio. For example, a 640 × 400 image in a 316 box scales by
        // 0.49375 to 197.5 tall, and 219.5 is returned with the caption.
        const double scale = w / image.width;
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, scale, scale);
        cairo_set_source_surface(cr_, s, 0, 0);
        // Smooths the downscaling.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_surface_destroy(s);
        // The caption's colour and font stay set on cr_; title sets its own each time.
        cairo_set_source_rgb(cr_, 0.85, 0.85, 0.85);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, 13);
        const double h = image.height * scale;
        cairo_move_to(cr_, x, y + h + 15);
        cairo_show_text(cr_, caption.c_str());
        return h + 22;
    }

    void title(const char* text, double x, double y) {
        cairo_set_source_rgb(cr_, 1, 0.75, 0.3);
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, 20);
        cairo_move_to(cr_, x, y);
        cairo_show_text(cr_, text);
    }

    cairo_t* cr() const { return cr_; }

    // The sheet as PNG bytes; empty when cairo could not encode it.
    Bytes png() {
        Bytes bytes;
        // Appends each chunk cairo hands over. On failure the partial bytes are cleared, so
        // callers see an empty result.
        const auto append = [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        };
        if (cairo_surface_write_to_png_stream(surface_, append, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
        return bytes;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

struct StageSprite {
    const char* file;
    int x, y;
};
const StageSprite kSprites[15] = {{"toverstok.pcx", 20, 20}, {"pijl1.pcx", 200, 60},   {"bezemride.pcx", 300, 20},
                                  {"pijl2.pcx", 450, 160},   {"galg.pcx", 500, 150},   {"handweg.pcx", 400, 20},
                                  {"pijl3.pcx", 250, 80},    {"guillo.pcx", 20, 150},  {"reet.pcx", 178, 30},
                                  {"story1.pcx", 20, 180},   {"story2.pcx", 220, 180}, {"story3.pcx", 100, 280},
                                  {"story4.pcx", 250, 230},  {"story5.pcx", 200, 280}, {"story6.pcx", 250, 20}};
// Each stage lists kSprites indices drawn in order, ending with a story picture. For example,
// stage 3 is toverstok, pijl1, bezemride, pijl2, galg, then story3.
const std::vector<int> kStages[6] = {{0, 9}, {0, 1, 2, 10}, {0, 1, 2, 3, 4, 11}, {5, 12}, {5, 6, 7, 13}, {8, 14}};

}  // namespace

Bytes drawContactSheet(const std::vector<Picture>& pictures, MapDrawer drawMap) {
    // width = 6 × 328 + 12 = 1980, so perRow = 1968 / 262 rounded down = 7.
    const double cell = 316, gap = 12, textureSide = 250, width = 6 * (cell + gap) + gap;
    // Seven textures to a row; the map's band below them only when there is a map.
    const int perRow = static_cast<int>((width - gap) / (textureSide + gap));
    const auto textures = std::count_if(pictures.begin(), pictures.end(),
                                        [](const Picture& p) { return p.kind == PictureKind::Texture; });
    // Even with no textures, one row is reserved.
    const auto textureRows = std::max<std::ptrdiff_t>(1, (textures + perRow - 1) / perRow);
    // For example, 9 textures need 2 rows, giving 2080 + 280 = 2360 with a map, or 2016 without.
    const double height = 2080 + static_cast<double>(textureRows - 1) * (textureSide + 30) - (drawMap ? 0 : 344);
    Sheet sheet(static_cast<int>(width), static_cast<int>(height));
    double y = 30;

    sheet.title("intro: cycle1..6 (shown 6, 5, 4, ... at 10 per second), then with overlay 1 and 2", gap, y);
    y += 14;
    double rowHeight = 0;
    for (int i = 0; i < 6; ++i) {
        const Picture* p = find(pictures, "cycle" + std::to_string(i + 1) + ".pcx");
        // Cycles are placed by number even when some are missing. If none is found, rowHeight
        // stays 0.
        if (p != nullptr) rowHeight = sheet.place(p->colour, gap + i * (cell + gap), y, cell, p->fileName);
    }
    y += rowHeight;
    // cycle3 is the backdrop for both overlay views, and the row is drawn only when all five
    // pictures exist.
    const Picture* frame = find(pictures, "cycle3.pcx");
    const Picture* o1 = find(pictures, "voorjou2.pcx");
    const Picture* m1 = find(pictures, "voorjoua.pcx");
    const Picture* o2 = find(pictures, "mervillogo.pcx");
    const Picture* m2 = find(pictures, "mervillogoa.pcx");
    if (frame && o1 && m1 && o2 && m2) {
        // Copies, so frame->colour stays untouched for later use.
        RgbImage first = frame->colour, second = frame->colour;
        matteOverlay(first, o1->colour, m1->grey, 0, 146);
        matteOverlay(second, o2->colour, m2->grey, 160, 62);
        sheet.place(first, gap, y, cell, "before 8.8 s: voorjou2 + voorjoua");
        sheet.place(second, gap + (cell + gap), y, cell, "from 8.8 s: mervillogo + mervillogoa");
        sheet.place(o1->colour, gap + 2 * (cell + gap), y, cell, o1->fileName);
        sheet.place(greyToRgb(m1->grey), gap + 3 * (cell + gap), y, cell, m1->fileName);
        // The logo pair is shown at half a cell's width.
        sheet.place(o2->colour, gap + 4 * (cell + gap), y, cell * 0.5, o2->fileName);
        rowHeight = sheet.place(greyToRgb(m2->grey), gap + 5 * (cell + gap), y, cell * 0.5, m2->fileName);
        // This row advances by a fixed 200, not by rowHeight.
        y += 200;
    }

    y += 24;
    sheet.title("story: stages 1 to 6 on disco2 (backdrop colours cycle once a second)", gap, y);
    y += 14;
    const Picture* disco = find(pictures, "disco2.pcx");
    if (disco != nullptr) {
        for (int s = 0; s < 6; ++s) {
            // A shift of s × 3 shows each stage in a different colour phase.
            RgbImage view = backdrop(disco->grey, s * 3);
            std::string caption = "stage " + std::to_string(s + 1) + ":";
            for (int index : kStages[s]) {
                const Picture* sp = find(pictures, kSprites[index].file);
                // A missing sprite is skipped and also left out of the caption, so the caption
                // lists only the indices drawn.
                if (sp == nullptr) continue;
                multiplySprite(view, sp->grey, kSprites[index].x, kSprites[index].y);
                caption.append(" ").append(std::to_string(index));
            }
            rowHeight = sheet.place(view, gap + s * (cell + gap), y, cell, caption);
        }
        y += rowHeight;
    }
    y += 20;
    sheet.title("story sprites (255 = backdrop unchanged, 0 = black)", gap, y);
    y += 14;
    double x = gap;
    double tallest = 0;
    // Sprites flow left to right at 0.8 scale. A row wraps when the next one would pass 1968, and
    // the row's tallest box sets the next row's top.
    for (const StageSprite& s : kSprites) {
        const Picture* sp = find(pictures, s.file);
        if (sp == nullptr) continue;
        const double w = sp->grey.width * 0.8;
        if (x + w > 6 * (cell + gap)) {
            x = gap;
            y += tallest;
            tallest = 0;
        }
        tallest = std::max(tallest, sheet.place(greyToRgb(sp->grey), x, y, w, s.file));
        x += w + gap;
    }
    y += tallest + 20;

    sheet.title("backdrops through their cycle colours (two shifts each)", gap, y);
    y += 14;
    const Picture* rule = find(pictures, "rule.pcx");
    // Runs only when both backdrops exist. Otherwise rowHeight keeps the previous section's value.
    for (int k = 0; k < 2 && disco != nullptr && rule != nullptr; ++k) {
        sheet.place(backdrop(disco->grey, k * 2), gap + k * (cell + gap), y, cell,
                    "disco2.pcx shift " + std::to_string(k * 2));
        rowHeight = sheet.place(backdrop(rule->grey, k * 2), gap + (k + 2) * (cell + gap), y, cell,
                                "rule.pcx shift " + std::to_string(k * 2));
    }
    y += rowHeight + 20;

    sheet.title("credits textures (256 x 256 TGA)", gap, y);
    y += 14;
    x = gap;
    for (const Picture& p : pictures) {
        if (p.kind != PictureKind::Texture) continue;
        // The eighth texture would end at 1846 + 250 = 2096 > 1980, so seven fit to a row, as
        // perRow assumed.
        if (x + textureSide > width) {
            x = gap;
            y += textureSide + 30;  // the picture and its caption
        }
        sheet.place(p.colour, x, y, textureSide, p.fileName);
        x += textureSide + gap;
    }
    y += textureSide + 40;
    // Without a map the sheet ends here, and its height already left out that band.
    if (!drawMap) return sheet.png();
    sheet.title("credits flight from above (music time each second; the yellow ticks show where the camera looks)", gap,
                y);
    y += 14;
    // The box is 6 × 328 − 12 = 1956 wide. Its 330 height plus the 14 under the title make the 344
    // that the height calculation subtracts when there is no map.
    drawMap(sheet.cr(), gap, y, 6 * (cell + gap) - gap, 330);
    return sheet.png();
}

}  // namespace datagen
