// zemrik-datagen internals: the pictures, files and writers the data pack is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

using Bytes = std::vector<std::uint8_t>;

// One 8-bit channel per pixel, rows from the top.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Red, green, blue bytes per pixel, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The colours the demo cycles through on its backdrops, 0x00RRGGBB; a backdrop pixel shows entry (value + shift) & 7.
inline constexpr std::uint32_t kCycleColours[8] = {0xD7A2E6, 0xEACCF3, 0xF6E6F8, 0xFCF2FD,
                                                   0xFCF2FD, 0xF6E6F8, 0xEACCF3, 0xD7A2E6};

inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 360;

// What one picture of the pack is, so the contact sheet can show it the way the demo will.
enum class PictureKind { Colour, Matte, Sprite, Backdrop, Texture };

struct Picture {
    std::string fileName;  // as in data/, lower case
    PictureKind kind = PictureKind::Colour;
    RgbImage colour;  // Colour and Texture
    GreyImage grey;   // Matte, Sprite, Backdrop
};

// --- file writers (writers.cpp) ---
// Version 5 PCX, run-length encoded, one 8-bit plane and the 768-byte palette (0x0C marker before it).
Bytes encodePcx8(const GreyImage& image, const std::uint8_t palette[768]);
// Version 5 PCX, run-length encoded, three 8-bit planes (red, green, blue) per scan line.
Bytes encodePcx24(const RgbImage& image);
// Uncompressed 24-bit TGA, 18-byte header, blue-green-red pixels, first stored row at the top.
Bytes encodeTga(const RgbImage& image);
void greyPalette(std::uint8_t palette[768]);
void cyclePalette(std::uint8_t palette[768]);

// --- the content (art.cpp, credits3ds.cpp, music.cpp) ---
std::vector<Picture> makeIntroPictures();
std::vector<Picture> makeStoryPictures();
Picture makeCreditsBackdrop();
std::vector<Picture> makeTextures();
Bytes makeCreditsScene();
Bytes makeTune();

}  // namespace datagen
