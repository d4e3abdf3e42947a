// Start-up helpers the 2D scenes share for their pictures.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "image/pcx.h"

// Decodes the data file name ("data\\cycle1.pcx") and checks that it is a picture of the given
// depth (8 or 24 bits). The message names the file and the problem.
LoadStatus loadPicture(std::string_view name, int bits, PcxImage& image);

// 24-bit red, green, blue triples to view pixels 0x00RRGGBB (bytes blue, green, red, 0).
std::vector<std::uint32_t> toViewPixels(const PcxImage& image);

// The part of a width x height picture placed at view position (x, y) that lies inside the view.
struct ViewClip {
    int left = 0, top = 0;         // view position of the first pixel drawn
    int width = 0, height = 0;     // pixels drawn
    std::size_t sourceOffset = 0;  // index of the first pixel drawn in the picture
};
// False when nothing of the picture is inside the view.
bool clipToView(int x, int y, int width, int height, ViewClip& clip);
