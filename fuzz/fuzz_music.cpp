// libFuzzer target: MP3 decoding from bytes in memory, as the show's music is decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/printable.h"
#include "platform/desktop/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int16_t> samples;
    std::string error;
    if (decodeMp3({data, size}, "fuzz.mp3", samples).report(error)) {
        // Whole stereo frames, bounded, and something to play.
        if (samples.empty() || samples.size() % 2 != 0) std::abort();
        if (samples.size() > static_cast<std::size_t>(kMaxDecodedFrames) * 2) std::abort();
        return 0;
    }
    if (!samples.empty() || error.rfind("fuzz.mp3: ", 0) != 0 || !isPrintable(error)) std::abort();
    return 0;
}
