// MP3 decoding through libmpg123, and the faded samples both back-ends play.
#include "platform/desktop/music.h"

#include <mpg123.h>

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "base/datafiles.h"

namespace {

struct Mpg123Handle {
    mpg123_handle* handle = nullptr;
    bool opened = false;
    ~Mpg123Handle() {
        if (!handle) return;
        if (opened) mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// The decoder reads the file's bytes from memory through these, so a file is read once and a fuzzer
// needs no file at all.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

ssize_t readMemory(void* handle, void* out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(handle);
    const std::size_t n = std::min(count, reader->size - reader->at);
    if (n > 0) std::memcpy(out, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(reader->at);
    if (whence == SEEK_END) base = static_cast<off_t>(reader->size);
    if (offset < -base || offset > static_cast<off_t>(reader->size) - base) return -1;
    reader->at = static_cast<std::size_t>(base + offset);
    return static_cast<off_t>(reader->at);
}

}  // namespace

bool decodeMp3(const std::string& path, std::vector<std::int16_t>& samples, std::string& error) {
    samples.clear();
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    return decodeMp3Bytes(bytes.data(), bytes.size(), path, samples, error);
}

bool decodeMp3Bytes(const std::uint8_t* data, std::size_t size, const std::string& path,
                    std::vector<std::int16_t>& samples, std::string& error) {
    samples.clear();
    int result = MPG123_OK;
    Mpg123Handle mh;
    mh.handle = mpg123_new(nullptr, &result);
    if (!mh.handle) {
        error = path + ": cannot start the MP3 decoder";
        return false;
    }
    // Any rate and channel count becomes 44100 Hz stereo through the decoder's own resampler, so a
    // second is always 176400 bytes. The generic decoder gives the same samples on every CPU.
    mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_param(mh.handle, MPG123_FORCE_RATE, kSampleRate, 0.0);
    mpg123_decoder(mh.handle, "generic");
    mpg123_format_none(mh.handle);
    if (mpg123_format(mh.handle, kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        error = path + ": the MP3 decoder cannot produce 44100 Hz 16-bit stereo";
        return false;
    }
    MemoryReader reader{data, size};
    if (mpg123_replace_reader_handle(mh.handle, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.handle, &reader) != MPG123_OK) {
        error = path + ": cannot open: " + mpg123_strerror(mh.handle);
        return false;
    }
    mh.opened = true;

    constexpr std::size_t kChunkBytes = 64 * 1024;
    const std::size_t maxSamples = static_cast<std::size_t>(kMaxDecodedFrames) * 2;
    std::size_t have = 0;
    for (;;) {
        if (have >= maxSamples) break;
        samples.resize(have + kChunkBytes / sizeof(std::int16_t));
        std::size_t done = 0;
        result = mpg123_read(mh.handle, samples.data() + have, kChunkBytes, &done);
        have += done / sizeof(std::int16_t);
        if (result == MPG123_DONE) break;
        if (result == MPG123_NEW_FORMAT || result == MPG123_OK) continue;
        if (have > 0) break;  // a damaged tail: keep what played
        samples.clear();
        error = path + ": not a playable MP3 file (" + mpg123_strerror(mh.handle) + ")";
        return false;
    }
    have = std::min(have - have % 2, maxSamples);
    samples.resize(have);
    samples.shrink_to_fit();
    if (samples.empty()) {
        error = path + ": no MP3 audio in the file";
        return false;
    }
    return true;
}

std::int64_t Fade::gain(std::int64_t frame) const {
    if (!started() || frame < startFrame) return kFadeFrames;
    if (frame >= endFrame()) return 0;
    return endFrame() - frame;
}

void renderMusic(const std::vector<std::int16_t>& track, const Fade& fade, std::int64_t firstFrame, std::int16_t* out,
                 std::size_t frames) {
    const auto trackFrames = static_cast<std::int64_t>(track.size() / 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t frame = firstFrame + static_cast<std::int64_t>(i);
        if (frame < 0 || frame >= trackFrames) {
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        const std::int64_t gain = fade.gain(frame);
        const std::int16_t* in = &track[static_cast<std::size_t>(frame) * 2];
        if (gain == kFadeFrames) {
            out[2 * i] = in[0];
            out[2 * i + 1] = in[1];
        } else {
            // Truncates toward zero, so the fade never overshoots the original sample.
            out[2 * i] = static_cast<std::int16_t>(in[0] * gain / kFadeFrames);
            out[2 * i + 1] = static_cast<std::int16_t>(in[1] * gain / kFadeFrames);
        }
    }
}
