// A photo's EXIF orientation: read from a JPEG's Exif segment and applied to the decoded pixels,
// since the picture decoder hands over the pixels as the camera stored them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The orientation (1 to 8, as EXIF numbers them) that a JPEG's Exif segment gives its first
// picture; 1 (as stored) when the file has none or a damaged one.
int jpegOrientation(const std::uint8_t* data, std::size_t size);

// Turns or mirrors width x height pixels of four bytes each (rows from the top, as stored) so
// they show upright; for orientations 5 to 8 width and height trade places.
void applyOrientation(int orientation, int& width, int& height, std::vector<std::uint8_t>& pixels);

// What the orientation did, for people: "a quarter turn clockwise"; empty for 1.
const char* orientationText(int orientation);
