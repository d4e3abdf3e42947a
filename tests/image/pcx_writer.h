// Writes small version 5 PCX files for tests: a plain run-length encoder that keeps to the common
// rule (values of 0xC0 and up always go out as runs), with knobs for building broken headers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pcxtest {

struct PcxLayout {
    int width = 0;
    int height = 0;
    int bitsPerPlane = 8;
    int planes = 1;
    int bytesPerLine = 0;  // per plane; 0 picks width rounded up to even, as common writers do
    int manufacturer = 10;
    int version = 5;
    int xMin = 0;
    int yMin = 0;
};

inline void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline int bytesPerLineOf(const PcxLayout& layout) {
    return layout.bytesPerLine > 0 ? layout.bytesPerLine : (layout.width + 1) / 2 * 2;
}

inline std::vector<std::uint8_t> pcxHeader(const PcxLayout& layout) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = static_cast<std::uint8_t>(layout.manufacturer);
    out[1] = static_cast<std::uint8_t>(layout.version);
    out[2] = 1;
    out[3] = static_cast<std::uint8_t>(layout.bitsPerPlane);
    put16(out, 4, layout.xMin);
    put16(out, 6, layout.yMin);
    put16(out, 8, layout.xMin + layout.width - 1);
    put16(out, 10, layout.yMin + layout.height - 1);
    out[65] = static_cast<std::uint8_t>(layout.planes);
    put16(out, 66, bytesPerLineOf(layout));
    return out;
}

// Run-length encodes one scan line.
inline void encodeLine(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& line) {
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
        if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// An 8-bit picture: indices are width * height bytes; padding bytes of a line are 0. The palette
// (768 bytes) follows a 0x0C marker.
inline std::vector<std::uint8_t> encode8(const PcxLayout& layout, const std::vector<std::uint8_t>& indices,
                                         const std::vector<std::uint8_t>& palette) {
    std::vector<std::uint8_t> out = pcxHeader(layout);
    const int stride = bytesPerLineOf(layout);
    for (int y = 0; y < layout.height; ++y) {
        std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(y) * layout.width, layout.width, line.begin());
        encodeLine(out, line);
    }
    out.push_back(0x0C);
    std::vector<std::uint8_t> pal = palette;
    pal.resize(768, 0);
    out.insert(out.end(), pal.begin(), pal.end());
    return out;
}

// A 24-bit picture of three planes: rgb is width * height red, green, blue triples.
inline std::vector<std::uint8_t> encode24(PcxLayout layout, const std::vector<std::uint8_t>& rgb) {
    layout.bitsPerPlane = 8;
    layout.planes = 3;
    std::vector<std::uint8_t> out = pcxHeader(layout);
    const int stride = bytesPerLineOf(layout);
    for (int y = 0; y < layout.height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
            for (int x = 0; x < layout.width; ++x) {
                line[static_cast<std::size_t>(x)] =
                    rgb[(static_cast<std::size_t>(y) * layout.width + static_cast<std::size_t>(x)) * 3 + plane];
            }
            encodeLine(out, line);
        }
    }
    return out;
}

}  // namespace pcxtest
