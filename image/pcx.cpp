// Decoding of PCX pictures: one bounded reader over the file's bytes, failure decided in loadPcx.
#include "image/pcx.h"

#include <algorithm>
#include <cstring>

#include "base/datafiles.h"

namespace {

// Every byte of the encoded data comes through here; a read past the end fails instead.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    bool get8(std::uint8_t& value) {
        if (at >= bytes.size()) return false;
        value = bytes[at++];
        return true;
    }
};

int le16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// Run-length rule: a byte of 0xC1 or more repeats the next byte (b & 0x3F) times; any other
// byte, 0xC0 included, is itself. A run that would pass the line's end is cut there (the
// source still skips both bytes). Fails only when the source ends before the line is full.
bool decodeLine(ByteReader& source, std::uint8_t* line, std::size_t length) {
    std::size_t produced = 0;
    while (produced < length) {
        std::uint8_t b = 0;
        if (!source.get8(b)) return false;
        if (b >= 0xC1) {
            std::uint8_t value = 0;
            if (!source.get8(value)) return false;
            const std::size_t count = std::min<std::size_t>(b & 0x3F, length - produced);
            std::memset(line + produced, value, count);
            produced += count;
        } else {
            line[produced++] = b;
        }
    }
    return true;
}

}  // namespace

bool readPcxHeader(std::span<const std::uint8_t> file, PcxHeader& header) {
    if (file.size() < kPcxHeaderBytes) return false;
    header.manufacturer = file[0];
    header.version = file[1];
    header.encoding = file[2];
    header.bitsPerPlane = file[3];
    header.xMin = le16(file, 4);
    header.yMin = le16(file, 6);
    header.xMax = le16(file, 8);
    header.yMax = le16(file, 10);
    header.planes = file[65];
    header.bytesPerLine = le16(file, 66);
    return true;
}

// Decodes into locals and touches image only on success, so every failure leaves it unchanged.
static bool decodePcx(std::span<const std::uint8_t> file, PcxImage& image, std::string& problem) {
    if (file.size() < 2 || file[0] != 10 || file[1] != 5) {
        problem = "not a version 5 PCX file";
        return false;
    }
    PcxHeader header;
    if (!readPcxHeader(file, header)) {
        problem = "truncated header (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    const int width = header.width();
    const int height = header.height();
    const int bits = header.bits();
    if (width <= 0 || height <= 0) {
        problem = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive";
        return false;
    }
    if (bits != 8 && bits != 24) {
        image.pixels.clear();
        image.width = width;
        image.height = height;
        image.bits = bits;
        return true;
    }
    if (static_cast<std::int64_t>(width) * height > kPcxMaxPixels) {
        problem = "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is too large";
        return false;
    }
    // A 24-bit pixel x takes bytes x, x + bytes per line and x + 2 * bytes per line of the line.
    const std::int64_t lineLength = header.lineLength();
    const std::int64_t needed = bits == 8 ? width : 2 * static_cast<std::int64_t>(header.bytesPerLine) + width;
    if (lineLength < needed) {
        problem = "line length " + std::to_string(lineLength) + " is too short for width " + std::to_string(width) +
                  " at " + std::to_string(bits) + " bits";
        return false;
    }
    if (bits == 8 && file.size() < kPcxHeaderBytes + kPcxPaletteBytes) {
        problem = "too short to hold a palette";
        return false;
    }
    // Two source bytes yield at most 63 line bytes; a file too short for its lines is refused
    // before anything is allocated for them.
    const std::int64_t dataBytes = static_cast<std::int64_t>(file.size() - kPcxHeaderBytes);
    if (lineLength * height > (dataBytes + 1) / 2 * 63) {
        problem = "truncated pixel data";
        return false;
    }

    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineLength));
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> pixels(bits == 8 ? pixelCount + kPcxPaletteBytes : pixelCount * 3);
    ByteReader source{file, kPcxHeaderBytes};
    const std::size_t planeStride = static_cast<std::size_t>(header.bytesPerLine);
    std::uint8_t* out = pixels.data();
    for (int row = 0; row < height; ++row) {
        if (!decodeLine(source, line.data(), line.size())) {
            problem =
                "truncated pixel data (ends in row " + std::to_string(row) + " of " + std::to_string(height) + ")";
            return false;
        }
        if (bits == 8) {
            std::memcpy(out, line.data(), static_cast<std::size_t>(width));
            out += width;
        } else {
            for (int x = 0; x < width; ++x) {
                *out++ = line[x];
                *out++ = line[x + planeStride];
                *out++ = line[x + 2 * planeStride];
            }
        }
    }
    // The palette is the file's last 768 bytes; the marker byte before it is not looked at.
    if (bits == 8) std::memcpy(out, file.data() + file.size() - kPcxPaletteBytes, kPcxPaletteBytes);

    image.pixels = std::move(pixels);
    image.width = width;
    image.height = height;
    image.bits = bits;
    return true;
}

Result loadPcx(std::span<const std::uint8_t> bytes, std::string_view name, PcxImage& image) {
    std::string problem;
    if (!decodePcx(bytes, image, problem)) return Result::failure(std::string(name), problem);
    return Result::success();
}

Result loadPcx(const std::string& path, PcxImage& image) {
    std::vector<std::uint8_t> bytes;
    if (Result read = readFileBytes(path, bytes); !read) return read;
    return loadPcx(bytes, path, image);
}

int readPcx(std::string_view fileName, std::span<const std::uint8_t> memoryImage, bool fromMemory, PcxImage& image) {
    const Result result = fromMemory ? loadPcx(memoryImage, fileName, image) : loadPcx(std::string(fileName), image);
    return result ? 1 : 0;
}
