// Reading back the PNG pictures the programs write: the captured 640x480 frames and the rest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue a pixel, rows top down
    std::string error;              // "<path>: <problem>" when it could not be read

    bool ok() const { return error.empty(); }
    std::uint32_t pixel(int x, int y) const;    // 0x00RRGGBB
    std::vector<std::uint32_t> pixels() const;  // every pixel so, rows top down
};

RgbImage readPng(const std::filesystem::path& path);

// The 640x360 view (rows 60 to 419) of a captured 640x480 frame, as 0x00RRGGBB; empty when the picture
// is not one.
std::vector<std::uint32_t> frameView(const RgbImage& frame);

}  // namespace testsupport
