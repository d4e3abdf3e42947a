// EXIF orientation: the JPEG's APP1 "Exif" segment holds a TIFF header and a first directory whose
// tag 0x0112 says how the stored pixels must be turned or mirrored to stand upright. Every byte is
// read through one bounded reader; anything out of place means "as stored".
#include "orientation.h"

#include <cstring>

namespace {

// Bytes [begin, end) of the file, in the byte order the TIFF header names; a read out of range
// fails and leaves the value 0.
struct TiffReader {
    const std::uint8_t* data;
    std::size_t end;
    bool bigEndian = false;

    bool u16(std::size_t at, std::uint32_t& value) const {
        value = 0;
        if (at > end || end - at < 2) return false;
        value = bigEndian ? (data[at] << 8 | data[at + 1]) : (data[at] | data[at + 1] << 8);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& value) const {
        std::uint32_t high = 0, low = 0;
        if (!u16(at, bigEndian ? high : low) || !u16(at + 2, bigEndian ? low : high)) return false;
        value = high << 16 | low;
        return true;
    }
};

// The orientation in one Exif segment's TIFF data: header, first directory, tag 0x0112 (a SHORT).
int tiffOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return 1;
    TiffReader in{tiff, size};
    if (std::memcmp(tiff, "MM\0*", 4) == 0) {
        in.bigEndian = true;
    } else if (std::memcmp(tiff, "II*\0", 4) != 0) {
        return 1;
    }
    std::uint32_t directory = 0, entries = 0;
    if (!in.u32(4, directory) || !in.u16(directory, entries)) return 1;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        std::uint32_t tag = 0, type = 0, count = 0, value = 0;
        if (!in.u16(entry, tag) || !in.u16(entry + 2, type) || !in.u32(entry + 4, count) || !in.u16(entry + 8, value))
            return 1;
        if (tag == 0x0112) return type == 3 && count == 1 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int jpegOrientation(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    // Marker segments up to the first scan: FF, marker, then a big-endian length counting itself.
    for (std::size_t at = 2; size - at >= 4;) {
        if (data[at] != 0xFF) return 1;
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // start of scan, end of image: no Exif before them
        const std::size_t length = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
        if (length < 2 || length > size - at - 2) return 1;
        const std::uint8_t* content = data + at + 4;
        const std::size_t contentSize = length - 2;
        if (marker == 0xE1 && contentSize >= 6 && std::memcmp(content, "Exif\0\0", 6) == 0) {
            return tiffOrientation(content + 6, contentSize - 6);
        }
        at += 2 + length;
    }
    return 1;
}

void applyOrientation(int orientation, int& width, int& height, std::vector<std::uint8_t>& pixels) {
    if (orientation < 2 || orientation > 8) return;
    const int w = width, h = height;
    const bool swap = orientation >= 5;
    const int outWidth = swap ? h : w, outHeight = swap ? w : h;
    std::vector<std::uint8_t> out(pixels.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            // The stored pixel that shows at (x, y) once upright.
            int sx = x, sy = y;
            switch (orientation) {
                case 2:  // mirrored left to right
                    sx = w - 1 - x;
                    break;
                case 3:  // a half turn
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 4:  // mirrored top to bottom
                    sy = h - 1 - y;
                    break;
                case 5:  // mirrored across the top-left to bottom-right diagonal
                    sx = y, sy = x;
                    break;
                case 6:  // stored a quarter turn anticlockwise: turned clockwise
                    sx = y, sy = h - 1 - x;
                    break;
                case 7:  // mirrored across the other diagonal
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                default:  // 8: stored a quarter turn clockwise: turned anticlockwise
                    sx = w - 1 - y, sy = x;
                    break;
            }
            std::memcpy(&out[(static_cast<std::size_t>(y) * outWidth + x) * 4],
                        &pixels[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
        }
    }
    pixels = std::move(out);
    width = outWidth;
    height = outHeight;
}

const char* orientationText(int orientation) {
    switch (orientation) {
        case 2:
            return "mirrored left to right";
        case 3:
            return "a half turn";
        case 4:
            return "mirrored top to bottom";
        case 5:
            return "mirrored across its diagonal";
        case 6:
            return "a quarter turn clockwise";
        case 7:
            return "mirrored across its other diagonal";
        case 8:
            return "a quarter turn anticlockwise";
        default:
            return "";
    }
}
