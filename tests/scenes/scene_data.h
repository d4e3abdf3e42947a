// A small data pack for the 2D scene tests, written as PCX files into a temporary working folder,
// with every pixel given by a formula here so expected frames can be computed independently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "image/pcx_writer.h"
#include "support/files.h"

namespace scenetest {

namespace fs = std::filesystem;

// One 24-bit pixel as the callbacks of write24 return it; write24 lays its fields out in this
// order, red first.
struct Rgb {
    std::uint8_t r, g, b;
};

// The working directory moves into a fresh folder (with data/) for the folder's lifetime.
class SceneDataFolder {
public:
    // Built from the DataFolder's own path rather than the working directory, so a name like
    // "galg.pcx" always lands in that folder's data/ subfolder.
    fs::path file(const std::string& name) const { return folder_.path / "data" / name; }

    // Calls `pixel` once for each pixel, row by row, and encodes the width*height index buffer in
    // one go. The buffer size is computed in size_t rather than int.
    void write8(const std::string& name, int width, int height, const std::function<std::uint8_t(int, int)>& pixel) {
        // The index of (x, y) is y*width + x: in a 10-wide picture, (3, 2) sits at 23.
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) indices[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
        }
        testsupport::writeBytes(file(name), pcxtest::encode8({.width = width, .height = height}, indices, {}));
    }

    // Three bytes a pixel, red first, rows top down, then handed whole to encode24.
    void write24(const std::string& name, int width, int height, const std::function<Rgb(int, int)>& pixel) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb c = pixel(x, y);
                // (y*width + x)*3: in a 10-wide picture, (1, 0) starts at byte 3.
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
                rgb[at] = c.r;
                rgb[at + 1] = c.g;
                rgb[at + 2] = c.b;
            }
        }
        testsupport::writeBytes(file(name), pcxtest::encode24({.width = width, .height = height}, rgb));
    }

    // Lets a test make a file go missing. fs::remove on a file that is already gone returns false
    // rather than throwing.
    void remove(const std::string& name) { fs::remove(file(name)); }

private:
    // Being a member, the DataFolder keeps the working directory inside the fresh folder for as
    // long as this object lives.
    testsupport::DataFolder folder_{"scenes"};
};

// Packs to 0x00RRGGBB, so {1, 2, 3} gives 0x010203.
inline std::uint32_t pack(Rgb c) {
    return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// ---- The intro's pictures ----
constexpr int kOverlayWidth[2] = {64, 40};
// Each index o (0 or 1) describes one overlay. It holds the overlay's size and position and the
// colour and matte files that writeIntroData writes at that size.
constexpr int kOverlayHeight[2] = {20, 24};
constexpr int kOverlayX[2] = {0, 160};
constexpr int kOverlayY[2] = {146, 62};
inline const char* const kOverlayColourFile[2] = {"voorjou2.pcx", "mervillogo.pcx"};
inline const char* const kOverlayMatteFile[2] = {"voorjoua.pcx", "mervillogoa.pcx"};

// Each channel wraps through the uint8_t cast. For picture 1 at x = 250, red is (250 + 40) mod 256
// = 34.
inline Rgb cyclePixel(int picture, int x, int y) {
    return {static_cast<std::uint8_t>(x + 40 * picture), static_cast<std::uint8_t>(y * 3 + picture * 17),
            static_cast<std::uint8_t>(x ^ y ^ (picture * 50))};
}
// Column 3 adds 255 to blue, which after wrapping is x*y - 1 mod 256. At (3, 0) that gives 255.
inline Rgb overlayPixel(int overlay, int x, int y) {
    return {static_cast<std::uint8_t>(200 - x), static_cast<std::uint8_t>(50 + y * 2 + overlay * 30),
            static_cast<std::uint8_t>(x * y + 255 * (x == 3))};
}
// Columns 0 and 1 hold the matte's extremes; the rest mixes.
inline std::uint8_t mattePixel(int overlay, int x, int y) {
    if (x == 0) return 0;
    if (x == 1) return 255;
    // Overlay 0 at (2, 0) gives 74; larger values wrap modulo 256.
    return static_cast<std::uint8_t>(x * 37 + y * 11 + overlay * 5);
}

// Writes six 640x360 colour pictures, numbered 1 to 6 in their names, and for each overlay a
// colour file and an 8-bit matte of the same size.
inline void writeIntroData(SceneDataFolder& folder) {
    for (int p = 0; p < 6; ++p) {
        folder.write24("cycle" + std::to_string(p + 1) + ".pcx", 640, 360,
                       [p](int x, int y) { return cyclePixel(p, x, y); });
    }
    for (int o = 0; o < 2; ++o) {
        folder.write24(kOverlayColourFile[o], kOverlayWidth[o], kOverlayHeight[o],
                       [o](int x, int y) { return overlayPixel(o, x, y); });
        folder.write8(kOverlayMatteFile[o], kOverlayWidth[o], kOverlayHeight[o],
                      [o](int x, int y) { return mattePixel(o, x, y); });
    }
}

// ---- The story's pictures ----
inline const char* const kSpriteFiles[15] = {"toverstok.pcx", "pijl1.pcx",   "bezemride.pcx", "pijl2.pcx",
                                             "galg.pcx",      "handweg.pcx", "pijl3.pcx",     "guillo.pcx",
                                             "reet.pcx",      "story1.pcx",  "story2.pcx",    "story3.pcx",
                                             "story4.pcx",    "story5.pcx",  "story6.pcx"};
// Widths run from 10 for sprite 0 to 24 for sprite 14.
inline int spriteWidth(int i) {
    return 10 + i;
}
// Heights cycle through 8 to 12 every five sprites.
inline int spriteHeight(int i) {
    return 8 + i % 5;
}
// Sprite 9 at (0, 0) gives 117; values wrap modulo 256.
inline std::uint8_t spritePixel(int i, int x, int y) {
    return static_cast<std::uint8_t>(x * 23 + y * 7 + i * 13);
}
// Wraps modulo 256. (639, 0) gives 127.
inline std::uint8_t backdropPixel(int x, int y) {
    return static_cast<std::uint8_t>(x + y * 3);
}

// Writes the 15 sprites at their formula sizes and the 640x360 backdrop. The plain function
// backdropPixel converts to the std::function that write8 takes.
inline void writeStoryData(SceneDataFolder& folder) {
    for (int i = 0; i < 15; ++i) {
        folder.write8(kSpriteFiles[i], spriteWidth(i), spriteHeight(i),
                      [i](int x, int y) { return spritePixel(i, x, y); });
    }
    folder.write8("disco2.pcx", 640, 360, backdropPixel);
}

}  // namespace scenetest
