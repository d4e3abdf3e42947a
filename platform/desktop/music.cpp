// MP3 decoding through libmpg123, resampling through libsoxr, and the faded samples the back-ends play.
#include "platform/desktop/music.h"

#include <mpg123.h>
#include <soxr.h>

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/datafiles.h"
#include "scenes/datarules.h"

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

// MPEG audio frame headers, enough of them to tell an MP3 stream from other files that merely
// contain a sync word. Bit rates in kbit/s by [version is 1][layer 1..3][index].
struct FrameHeader {
    int version = 0;     // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int layer = 0;       // 1, 2 or 3
    int bitrate = 0;     // kbit/s; 0 for a free-format stream
    int sampleRate = 0;  // Hz
    int padding = 0;
    std::uint8_t fixedBits[2] = {};  // version, layer and rate bits, equal in every frame of a stream
};

constexpr int kBitrates[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

bool parseFrameHeader(const std::uint8_t* p, std::size_t left, FrameHeader& header) {
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int versionBits = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - layerBits;
    header.bitrate = kBitrates[header.version == 1][header.layer - 1][bitrateIndex];
    header.sampleRate = kSampleRates[rateIndex] / (header.version == 1 ? 1 : header.version == 2 ? 2 : 4);
    header.padding = (p[2] >> 1) & 1;
    header.fixedBits[0] = p[1] & 0xFE;
    header.fixedBits[1] = p[2] & 0x0C;
    return true;
}

// Bytes in the frame, header included; 0 for a free-format frame, whose length only the next
// header tells.
std::size_t frameBytes(const FrameHeader& h) {
    if (h.bitrate == 0) return 0;
    if (h.layer == 1) return static_cast<std::size_t>((12 * h.bitrate * 1000 / h.sampleRate + h.padding) * 4);
    const int perSlot = h.layer == 3 && h.version != 1 ? 72 : 144;
    return static_cast<std::size_t>(perSlot * h.bitrate * 1000 / h.sampleRate + h.padding);
}

bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.fixedBits[0] == b.fixedBits[0] && a.fixedBits[1] == b.fixedBits[1] && (a.bitrate == 0) == (b.bitrate == 0);
}

// Where the next frame of a stream begins after the frame at `at`, or 0 when none follows.
std::size_t nextFrame(const std::uint8_t* data, std::size_t size, std::size_t at, const FrameHeader& header) {
    const std::size_t length = frameBytes(header);
    if (length > 0) return at + length;
    // Free format: the next header with the same fixed bits, within the largest frame there is.
    constexpr std::size_t kLargestFreeFrame = 16384;
    for (std::size_t next = at + 4; next < size && next < at + kLargestFreeFrame; ++next) {
        FrameHeader candidate;
        if (parseFrameHeader(data + next, size - next, candidate) && sameStream(header, candidate)) return next;
    }
    return 0;
}

bool startsWith(const std::uint8_t* data, std::size_t size, std::size_t at, std::string_view text) {
    return at <= size && size - at >= text.size() && std::memcmp(data + at, text.data(), text.size()) == 0;
}

// What other kind of file the bytes are, for the message when they are no MP3.
const char* otherAudioKind(const std::uint8_t* data, std::size_t size) {
    if (startsWith(data, size, 0, "RIFF")) return "a RIFF/WAVE file";
    if (startsWith(data, size, 0, "fLaC")) return "a FLAC file";
    if (startsWith(data, size, 0, "OggS")) return "an Ogg file";
    return nullptr;
}

// An MP3 stream starts, after any ID3v2 tags and the zero padding some taggers leave behind them,
// with frame headers that follow each other exactly: the first three frames (or all there are
// before the end or an ID3v1, APE or Lyrics3 tag) must chain. A decoder that hunts for a sync
// word would otherwise play a WAV file's samples as noise.
// Where the first frame begins: after ID3v2 tags and the zero padding some taggers leave.
std::size_t firstFrame(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (startsWith(data, size, at, "ID3") && size - at >= 10) {
        const std::uint8_t* tag = data + at;
        const std::size_t body = static_cast<std::size_t>(tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 |
                                 (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
        at += 10 + body + ((tag[5] & 0x10) ? 10 : 0);
    }
    while (at < size && data[at] == 0) ++at;
    return at;
}

bool isMpegAudio(const std::uint8_t* data, std::size_t size) {
    std::size_t at = firstFrame(data, size);
    FrameHeader first;
    if (at >= size || !parseFrameHeader(data + at, size - at, first)) return false;
    FrameHeader header = first;
    for (int frames = 1; frames < 3; ++frames) {
        const std::size_t next = nextFrame(data, size, at, header);
        if (next == 0) return false;
        // A last frame cut short by the end of the file still plays; a first one does not.
        if (next >= size) return next == size || frames > 1;
        if (startsWith(data, size, next, "TAG") || startsWith(data, size, next, "APETAGEX") ||
            startsWith(data, size, next, "LYRICSBEGIN")) {
            return true;
        }
        FrameHeader following;
        if (!parseFrameHeader(data + next, size - next, following) || !sameStream(first, following)) return false;
        at = next;
        header = following;
    }
    return true;
}

}  // namespace

Result checkMusicFile(const DataFileRule& rule, const std::string& path, std::vector<std::int16_t>& samples) {
    samples.clear();
    std::vector<std::uint8_t> bytes;
    Result result = readFileBytes(path, bytes);
    if (result) result = decodeMp3(bytes, path, samples);
    if (result) return result;
    Problem problem = unreadableProblem(rule, result.problem);
    // zemrik-import reads the other kinds of audio file, so such a file converts where it lies.
    if (otherAudioKind(bytes.data(), bytes.size())) problem.fix = importCommand(rule, path, path);
    return Result::failure(problem);
}

Result decodeMp3(const std::string& path, std::vector<std::int16_t>& samples) {
    const DataFileRule* rule = findDataFileRule("tune.mp3");
    return checkMusicFile(rule ? *rule : DataFileRule{"tune.mp3", DataKind::Music}, path, samples);
}

bool mp3Format(const std::uint8_t* data, std::size_t size, int& rate, int& channels) {
    const std::size_t at = firstFrame(data, size);
    FrameHeader header;
    if (at >= size || !isMpegAudio(data, size) || !parseFrameHeader(data + at, size - at, header)) return false;
    rate = header.sampleRate;
    channels = (data[at + 3] >> 6) == 3 ? 1 : 2;
    return true;
}

bool resampleToShowRate(std::vector<std::int16_t>& samples, int rate, int channels, std::string& error) {
    if (channels < 1 || channels > 2 || rate < 1000 || rate > 384000) {
        error = "cannot play " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    if (channels == 1) {
        std::vector<std::int16_t> stereo(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = samples[i];
        samples = std::move(stereo);
    }
    if (rate == kSampleRate) return true;
    const std::size_t inFrames = samples.size() / 2;
    std::vector<float> in(inFrames * 2);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(samples[i]) / 32768.0f;
    const std::size_t outCapacity = static_cast<std::size_t>(static_cast<double>(inFrames) * kSampleRate / rate) + 16;
    std::vector<float> out(outCapacity * 2);
    // Very high quality (28-bit): its stop band keeps images and aliases far below what a 16-bit
    // sample can hold. One thread, so the same file gives the same samples on every machine.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    std::size_t done = 0;
    const soxr_error_t failed = soxr_oneshot(rate, kSampleRate, 2, in.data(), inFrames, nullptr, out.data(),
                                             outCapacity, &done, &io, &quality, &runtime);
    if (failed) {
        error = std::string("resampling failed: ") + failed;
        return false;
    }
    samples.resize(done * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float scaled = std::nearbyint(out[i] * 32768.0f);
        samples[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    return true;
}

Result decodeMp3(std::span<const std::uint8_t> bytes, const std::string& path, std::vector<std::int16_t>& samples) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    const auto failed = [&](std::string what) { return Result::failure(path, std::move(what)); };
    samples.clear();
    if (!isMpegAudio(data, size)) {
        const char* kind = otherAudioKind(data, size);
        return failed(kind ? std::string(kind) + ", not an MP3 stream" : "no MPEG audio frames at its start");
    }
    int result = MPG123_OK;
    Mpg123Handle mh;
    mh.handle = mpg123_new(nullptr, &result);
    if (!mh.handle) {
        return failed("cannot start the MP3 decoder");
    }
    // Decoded at the file's own rate and channel count, then brought to 44100 Hz stereo by a real
    // resampler: the decoder's own rate conversion leaves audible images. The generic decoder
    // gives the same samples on every CPU.
    mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_decoder(mh.handle, "generic");
    mpg123_format_none(mh.handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(mh.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    MemoryReader reader{data, size};
    if (mpg123_replace_reader_handle(mh.handle, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.handle, &reader) != MPG123_OK) {
        return failed(std::string(kCannotOpen) + mpg123_strerror(mh.handle));
    }
    mh.opened = true;

    constexpr std::size_t kChunkBytes = 64 * 1024;
    long rate = 0;
    int channels = 0;
    std::size_t maxSamples = 0;
    std::size_t have = 0;
    // Read through one buffer: growing the track by a zeroed chunk per read would clear far more
    // memory than a short file ever decodes to.
    const auto chunk = std::make_unique_for_overwrite<std::int16_t[]>(kChunkBytes / sizeof(std::int16_t));
    for (;;) {
        if (rate > 0 && have >= maxSamples) break;
        std::size_t done = 0;
        result = mpg123_read(mh.handle, chunk.get(), kChunkBytes, &done);
        samples.insert(samples.end(), chunk.get(), chunk.get() + done / sizeof(std::int16_t));
        have = samples.size();
        if (result == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(mh.handle, &newRate, &newChannels, &encoding);
            if (rate > 0 && (newRate != rate || newChannels != channels)) break;  // keep the first stream only
            rate = newRate;
            channels = newChannels;
            maxSamples = static_cast<std::size_t>(kMaxDecodedFrames * rate / kSampleRate + 1) *
                         static_cast<std::size_t>(channels);
            continue;
        }
        if (result == MPG123_DONE) break;
        if (result == MPG123_OK) continue;
        if (have > 0) break;  // a damaged tail: keep what played
        samples.clear();
        return failed(std::string("not a playable MP3 file (") + mpg123_strerror(mh.handle) + ")");
    }
    if (channels > 0) have = std::min(have - have % static_cast<std::size_t>(channels), maxSamples);
    samples.resize(have);
    if (samples.empty()) {
        return failed("no MP3 audio in the file");
    }
    std::string problem;
    if (!resampleToShowRate(samples, static_cast<int>(rate), channels, problem)) {
        samples.clear();
        return failed(problem);
    }
    samples.resize(std::min(samples.size(), static_cast<std::size_t>(kMaxDecodedFrames) * 2));
    samples.shrink_to_fit();
    return Result::success();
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
