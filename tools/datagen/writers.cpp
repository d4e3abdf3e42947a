// File writers of the data pack: PCX (run-length encoded) and uncompressed TGA.
#include <cstring>

#include "pack.h"

namespace datagen {

namespace {

void put16(Bytes& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

Bytes pcxHeader(int width, int height, int planes, int bytesPerLine, int paletteInfo) {
    Bytes header(128, 0);
    header[0] = 10;  // manufacturer
    header[1] = 5;   // version
    header[2] = 1;   // run-length encoding
    header[3] = 8;   // bits per pixel per plane
    put16(header, 8, width - 1);
    put16(header, 10, height - 1);
    put16(header, 12, 72);
    put16(header, 14, 72);
    header[65] = static_cast<std::uint8_t>(planes);
    put16(header, 66, bytesPerLine);
    put16(header, 68, paletteInfo);
    return header;
}

// One plane of one scan line. Runs stop at the plane's end, and any byte of 0xC0 or more goes out as a run
// of one: a lone 0xC1..0xFF would read as a count, and readers differ about 0xC0.
void encodeLine(Bytes& out, const std::uint8_t* line, int length) {
    int i = 0;
    while (i < length) {
        const std::uint8_t value = line[i];
        int run = 1;
        while (i + run < length && run < 63 && line[i + run] == value) ++run;
        if (run > 1 || value >= 0xC0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        }
        out.push_back(value);
        i += run;
    }
}

// PCX scan lines hold an even number of bytes per plane.
int evenBytesPerLine(int width) {
    return (width + 1) & ~1;
}

}  // namespace

void greyPalette(std::uint8_t palette[768]) {
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
    }
}

void cyclePalette(std::uint8_t palette[768]) {
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = kCycleColours[i & 7];
        palette[3 * i] = static_cast<std::uint8_t>(c >> 16);
        palette[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        palette[3 * i + 2] = static_cast<std::uint8_t>(c);
    }
}

Bytes encodePcx8(const GreyImage& image, const std::uint8_t palette[768]) {
    const int bytesPerLine = evenBytesPerLine(image.width);
    Bytes out = pcxHeader(image.width, image.height, 1, bytesPerLine, 2);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(line.data(), &image.pixels[static_cast<std::size_t>(y) * image.width], image.width);
        encodeLine(out, line.data(), bytesPerLine);
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

Bytes encodePcx24(const RgbImage& image) {
    const int bytesPerLine = evenBytesPerLine(image.width);
    Bytes out = pcxHeader(image.width, image.height, 3, bytesPerLine, 1);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * image.width * 3];
        for (int plane = 0; plane < 3; ++plane) {
            for (int x = 0; x < image.width; ++x) line[x] = row[3 * x + plane];
            encodeLine(out, line.data(), bytesPerLine);
        }
    }
    return out;
}

Bytes encodeTga(const RgbImage& image) {
    Bytes out(18, 0);
    out[2] = 2;  // uncompressed true colour
    put16(out, 12, image.width);
    put16(out, 14, image.height);
    out[16] = 24;
    out[17] = 0x20;  // first stored row is the top row, as the demo's texture loader takes it
    out.reserve(18 + image.pixels.size());
    for (std::size_t p = 0; p + 2 < image.pixels.size(); p += 3) {
        out.push_back(image.pixels[p + 2]);
        out.push_back(image.pixels[p + 1]);
        out.push_back(image.pixels[p]);
    }
    return out;
}

}  // namespace datagen
