// What the 2D scenes share for their pictures: loading and checking them at start-up, turning them into
// view pixels, and clipping a placed picture to the view.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "image/pcx.h"
#include "scenes/datarules.h"

// The rule of a data file name ("data\\cycle1.pcx"): its row of the data file table, or for a
// name outside it a rule of the given kind.
DataFileRule pictureRule(std::string_view name, DataKind kind);
// Decodes the data file name and checks it against its rule (depth, size, placement; a matte
// against colourSize). The message names the file, the problem, what is expected and the fix.
Result loadPicture(std::string_view name, DataKind kind, PcxImage& image, const PictureSize* colourSize = nullptr);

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
