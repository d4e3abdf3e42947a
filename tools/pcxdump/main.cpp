// pcxdump: prints the header fields of PCX files and what the decoder makes of them.
#include <cstdio>
#include <string>
#include <vector>

#include "base/datafiles.h"
#include "image/pcx.h"

// Prints one file's header and decode result; returns 1 when the file cannot be read or decoded,
// otherwise 0.
static int dump(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const Result read = readFileBytes(path, bytes); !read) {
        std::printf("%s\n", read.text().c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    PcxHeader h;
    // Header fields are printed only when the header parses, but decoding is tried either way so
    // loadPcx's own message explains a bad file.
    if (readPcxHeader(bytes, h)) {
        std::printf("  manufacturer %d, version %d, encoding %d\n", h.manufacturer, h.version, h.encoding);
        std::printf("  window (%d, %d) to (%d, %d): %dx%d\n", h.xMin, h.yMin, h.xMax, h.yMax, h.width(), h.height());
        std::printf("  %d bits per plane x %d planes = %d bits, %d bytes per plane line, line length %d\n",
                    h.bitsPerPlane, h.planes, h.bits(), h.bytesPerLine, h.lineLength());
        // A 256-colour PCX palette is the last 768 bytes, preceded by a 0x0C marker byte; any file
        // longer than the palette gets this byte shown.
        if (bytes.size() > kPcxPaletteBytes) {
            std::printf("  byte before the last 768: 0x%02X%s\n", bytes[bytes.size() - kPcxPaletteBytes - 1],
                        bytes[bytes.size() - kPcxPaletteBytes - 1] == 0x0C ? " (palette marker)" : "");
        }
    }
    PcxImage image;
    if (const Result decoded = loadPcx(bytes, path, image); !decoded) {
        std::printf("  decode: failed: %s\n", decoded.text().c_str());
        return 1;
    }
    std::printf("  decode: %dx%d, %d bits, %zu pixel bytes\n", image.width, image.height, image.bits,
                image.pixels.size());
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pcxdump FILE.pcx...\n");
        return 2;
    }
    int status = 0;
    // Every file is dumped even after a failure; OR-ing the results exits 1 if any file failed,
    // and 2 is kept for a missing argument.
    for (int i = 1; i < argc; ++i) status |= dump(argv[i]);
    return status;
}
