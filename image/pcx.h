// Decoding of PCX pictures (version 5, run-length encoded) into palette indices or RGB triples.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"

// A decoded picture. Pixel layout by bits:
//   8:  width * height palette indices, top row first, each row exactly width bytes, then the
//       768 bytes of the file's tail (the palette: 256 entries of red, green, blue).
//   24: width * height pixels of 3 bytes: red, green, blue, top row first.
// Any other depth decodes to no pixels (see readPcx).
struct PcxImage {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int bits = 0;  // bits per plane times planes
};

constexpr std::size_t kPcxHeaderBytes = 128;
constexpr std::size_t kPcxPaletteBytes = 768;
// Decoded pictures are capped so that no header can ask for a huge allocation.
constexpr std::int64_t kPcxMaxPixels = std::int64_t{1} << 26;

// The header fields the decoder reads (little-endian in the file).
struct PcxHeader {
    int manufacturer = 0;  // 10 for PCX
    int version = 0;       // 5: 256-colour or true colour
    int encoding = 0;      // not read: the data is always run-length decoded
    int bitsPerPlane = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int planes = 0;
    int bytesPerLine = 0;  // per plane

    int width() const { return xMax - xMin + 1; }
    int height() const { return yMax - yMin + 1; }
    int bits() const { return bitsPerPlane * planes; }
    int lineLength() const { return planes * bytesPerLine; }
};

// Reads the header fields from the first 128 bytes; false when there are fewer.
bool readPcxHeader(std::span<const std::uint8_t> file, PcxHeader& header);

// Decodes the picture in the file at path (a native path, such as dataPath() returns). On failure
// image is unchanged and the problem names the file and what is wrong ("data/cycle3.pcx: not a
// version 5 PCX file"). A picture of a depth other than 8 or 24 bits succeeds with width, height and
// bits set and no pixels (its pixels are cleared).
Result loadPcx(const std::string& path, PcxImage& image);
// The same from bytes already in memory; name only names them in messages.
Result loadPcx(std::span<const std::uint8_t> bytes, std::string_view name, PcxImage& image);

// The classic entry, over loadPcx: with fromMemory false the file fileName is read, with fromMemory
// true the bytes of memoryImage are decoded. Returns 1 on success and 0 on failure, when image is
// unchanged; loadPcx tells why.
int readPcx(std::string_view fileName, std::span<const std::uint8_t> memoryImage, bool fromMemory, PcxImage& image);
