// Feeds arbitrary bytes to the PCX decoder; any read past the input is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PcxImage image;
    std::string error;
    const int result = readPcx("fuzz.pcx", {data, size}, true, image, &error);
    if (result == 1 && (image.bits == 8 || image.bits == 24)) {
        const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        const std::size_t expected = image.bits == 8 ? pixels + kPcxPaletteBytes : pixels * 3;
        if (image.pixels.size() != expected) std::abort();
    }
    if (result == 0 && (error.empty() || !image.pixels.empty())) std::abort();
    return 0;
}
