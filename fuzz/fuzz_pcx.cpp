// libFuzzer target: the PCX decoder on arbitrary bytes. Any read past the input is caught by the
// sanitizers; a result that breaks the decoder's promises aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/printable.h"
#include "image/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PcxImage image;
    const Result loaded = loadPcx({data, size}, "fuzz.pcx", image);
    const std::string error = loaded.text();
    const int result = loaded ? 1 : 0;
    PcxImage classic;
    if (readPcx("fuzz.pcx", {data, size}, true, classic) != result || classic.pixels != image.pixels) std::abort();
    if (result == 1 && (image.bits == 8 || image.bits == 24)) {
        const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        const std::size_t expected = image.bits == 8 ? pixels + kPcxPaletteBytes : pixels * 3;
        if (image.pixels.size() != expected) std::abort();
    }
    if (result == 1 && image.bits != 8 && image.bits != 24 && !image.pixels.empty()) std::abort();
    if (result == 0 && (error.rfind("fuzz.pcx: ", 0) != 0 || !image.pixels.empty() || !isPrintable(error))) {
        std::abort();
    }
    return 0;
}
