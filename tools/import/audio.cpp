// Music in (WAV, FLAC, Ogg, AIFF through libsndfile; MP3 through the show's own decoder) and the
// show's 44100 Hz stereo MP3 out. Samples stay in floating point from the file to the last step
// (read, resampled by the resampler the show uses, cut, faded) and become 16 bits once, so a float
// or 24-bit file keeps its level and its low bits until the encoder.
#include "audio.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/datafiles.h"
#include "base/pendingfile.h"
#include "driver/timeline.h"
#include "mp3encode.h"
#include "platform/desktop/music.h"
#include "tracktime.h"

namespace {

constexpr int kShowKbps = 192;

// Seconds of music time at which the show's volume slide starts: the end of the row before the
// fade-out row. Everything after the slide's end is never heard.
double fadeStartSeconds() {
    for (int row = 1; row < kSceneRows; ++row) {
        if (sceneTable[row].renderer == renderFadeOut) return sceneTable[row - 1].endTime;
    }
    return sceneTable[kSceneRows - 1].endTime;
}

constexpr double kFadeSeconds = static_cast<double>(kFadeFrames) / kSampleRate;
// A track taken from the middle starts with a short rise instead of a click.
constexpr double kRiseSeconds = 0.01;

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

const char* majorFormatName(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
            return "WAV";
        case SF_FORMAT_FLAC:
            return "FLAC";
        case SF_FORMAT_OGG:
            return "Ogg";
        case SF_FORMAT_AIFF:
            return "AIFF";
        default:
            return "audio";
    }
}

const char* sampleFormatName(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
            return "24-bit ";
        case SF_FORMAT_PCM_32:
            return "32-bit ";
        case SF_FORMAT_FLOAT:
            return "32-bit float ";
        case SF_FORMAT_DOUBLE:
            return "64-bit float ";
        default:
            return "";
    }
}

std::string channelsText(int channels) {
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + "-channel";
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The stereo frames a RIFF WAV file's header promises (its data chunk's size over the frame size),
// read from the file's first bytes; -1 when it is no plain RIFF WAV or promises nothing definite
// (a streaming writer's size of 0 or 0xFFFFFFFF).
std::int64_t promisedWavFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(1 << 16);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return -1;
    std::uint32_t blockAlign = 0;
    for (std::size_t at = 12; head.size() - at >= 8;) {
        const std::uint8_t* chunk = head.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && head.size() - at - 8 >= 16) {
            blockAlign = chunk[8 + 12] | chunk[8 + 13] << 8;
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (blockAlign == 0 || size == 0 || size == 0xFFFFFFFFu) return -1;
            return size / blockAlign;
        }
        const std::uint64_t next = at + 8 + static_cast<std::uint64_t>(size) + (size & 1);
        if (next > head.size()) return -1;
        at = static_cast<std::size_t>(next);
    }
    return -1;
}

// A track: interleaved stereo floats at `rate`, full scale 1.0.
struct Track {
    std::vector<float> samples;
    int rate = kSampleRate;
    double seconds = 0.0;  // the whole file's length, not only the part read
    std::string kind;      // "48000 Hz mono 24-bit WAV"
};

// Reads through libsndfile the part of the file from `from` seconds that the show can play, as
// floats: libsndfile scales every sample format (16-, 24-, 32-bit, float) to full scale 1.0.
// Returns false with error set when libsndfile does not know the file; `opened` then tells the caller
// to try the MP3 decoder.
bool readSoundFile(const std::string& path, double from, double seconds, Track& track, bool& opened,
                   std::vector<std::string>& notes, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    opened = file != nullptr;
    if (!file) {
        error = std::string("not a music file the import reads (WAV, FLAC, Ogg or MP3): ") + sf_strerror(nullptr);
        return false;
    }
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, sf_close);
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        opened = false;  // MP3 goes through the show's own decoder, as the show will play it
        return false;
    }
    if (info.samplerate < 1000 || info.samplerate > 384000 || info.channels < 1) {
        error =
            "cannot play " + std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) + " Hz";
        return false;
    }
    const int channels = info.channels;
    track.rate = info.samplerate;
    track.seconds = static_cast<double>(info.frames) / info.samplerate;
    track.kind = std::to_string(info.samplerate) + " Hz " + channelsText(channels) + " " +
                 sampleFormatName(info.format) + majorFormatName(info.format);
    if (channels > 2) track.kind += " (first two channels)";

    const std::int64_t promised = promisedWavFrames(path);
    if (info.frames <= 0) {
        error = promised > 0 ? "the file ends before its first sample (its header promises " +
                                   secondsText(static_cast<double>(promised) / info.samplerate) + ")"
                             : "no audio in the file";
        return false;
    }
    if (promised > info.frames) {
        notes.push_back(path + ": the file ends early: its header promises " +
                        secondsText(static_cast<double>(promised) / info.samplerate) + ", it holds " +
                        secondsText(track.seconds) + "; imported what is there");
    }

    // Compared as seconds first: a huge --from must not overflow the frame count.
    const auto first = from < track.seconds ? static_cast<sf_count_t>(std::llround(from * info.samplerate)) : 0;
    if (from >= track.seconds || first >= info.frames) {
        error =
            "--from " + trackTimeText(from) + " is past the end of the track (" + trackTimeText(track.seconds) + ")";
        return false;
    }
    if (first > 0 && sf_seek(file, first, SEEK_SET) < 0) {
        // Not seekable: read up to there instead.
        std::vector<float> skip(static_cast<std::size_t>(4096) * channels);
        for (sf_count_t left = first; left > 0;) {
            const sf_count_t got = sf_readf_float(file, skip.data(), std::min<sf_count_t>(left, 4096));
            if (got <= 0) break;
            left -= got;
        }
    }
    // The resampler's filter looks a little past the last frame kept.
    const auto wanted = static_cast<sf_count_t>(std::ceil((seconds + 0.1) * info.samplerate));
    std::vector<float> block(static_cast<std::size_t>(4096) * channels);
    track.samples.clear();
    sf_count_t total = 0;
    while (total < wanted) {
        const sf_count_t got = sf_readf_float(file, block.data(), std::min<sf_count_t>(4096, wanted - total));
        if (got <= 0) break;
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &block[static_cast<std::size_t>(f * channels)];
            track.samples.push_back(frame[0]);
            track.samples.push_back(frame[channels > 1 ? 1 : 0]);
        }
        total += got;
    }
    if (sf_error(file) != SF_ERR_NO_ERROR && total + first < info.frames) {
        notes.push_back(path + ": the file is damaged after " +
                        trackTimeText(static_cast<double>(total + first) / info.samplerate) + " (" + sf_strerror(file) +
                        "); imported what is there");
    }
    if (track.samples.empty()) {
        error = "no audio in the file";
        return false;
    }
    return true;
}

// The show's rate in floating point through libsoxr at very high quality, on one thread so the
// same file gives the same samples on every machine (as the show's own resampler does).
bool resample(Track& track, std::string& error) {
    if (track.rate == kSampleRate) return true;
    const std::size_t inFrames = track.samples.size() / 2;
    const std::size_t capacity =
        static_cast<std::size_t>(static_cast<double>(inFrames) * kSampleRate / track.rate) + 16;
    std::vector<float> out(capacity * 2);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    std::size_t done = 0;
    const soxr_error_t failed = soxr_oneshot(track.rate, kSampleRate, 2, track.samples.data(), inFrames, nullptr,
                                             out.data(), capacity, &done, &io, &quality, &runtime);
    if (failed) {
        error = std::string("resampling failed: ") + failed;
        return false;
    }
    out.resize(done * 2);
    track.samples = std::move(out);
    track.rate = kSampleRate;
    return true;
}

}  // namespace

Result importMusic(const std::string& source, const std::string& target, double from, std::string& summary,
                   std::vector<std::string>& notes) {
    const double fadeStart = fadeStartSeconds();
    const double showSeconds = fadeStart + kFadeSeconds;
    Track track;
    bool opened = false;
    std::vector<std::string> fileNotes;
    if (!std::filesystem::exists(source)) {
        std::vector<std::uint8_t> none;
        return readFileBytes(source, none);  // its message for a missing file
    }
    std::string error;
    if (!readSoundFile(source, from, showSeconds, track, opened, fileNotes, error)) {
        if (opened) {
            return Result::failure(source, error);
        }
        // Not a file libsndfile plays as PCM: the show's own MP3 decoder, which gives 44100 Hz
        // stereo 16-bit samples exactly as the show will hear them.
        const std::string soundFileError = error;
        std::vector<std::uint8_t> bytes;
        if (Result read = readFileBytes(source, bytes); !read) return read;
        std::vector<std::int16_t> decoded;
        if (const Result mp3 = decodeMp3(bytes, source, decoded); !mp3) {
            return Result::failure(source, soundFileError.empty() ? mp3.text() : soundFileError);
        }
        int rate = 0, channels = 0;
        mp3Format(bytes.data(), bytes.size(), rate, channels);
        track.kind = std::to_string(rate) + " Hz " + channelsText(channels) + " MP3" +
                     (rate != kSampleRate ? ", resampled" : "");
        track.seconds = static_cast<double>(decoded.size() / 2) / kSampleRate;
        const auto first = from < track.seconds ? static_cast<std::size_t>(std::llround(from * kSampleRate)) * 2 : 0;
        if (from >= track.seconds || first >= decoded.size()) {
            return Result::failure(source, "--from " + trackTimeText(from) + " is past the end of the track (" +
                                               trackTimeText(track.seconds) + ")");
        }
        const std::size_t last =
            std::min(decoded.size(), first + static_cast<std::size_t>(showSeconds * kSampleRate) * 2 + 2);
        track.samples.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) track.samples.push_back(static_cast<float>(decoded[i]) / 32768.0f);
    } else {
        if (track.rate != kSampleRate) track.kind += ", resampled";
        if (!resample(track, error)) {
            return Result::failure(source, error);
        }
    }

    // The part the show plays: from `from` to the end of its fade, faded as the show fades.
    const auto showFrames = static_cast<std::size_t>(std::llround(showSeconds * kSampleRate));
    const auto fadeFrame = static_cast<std::size_t>(std::llround(fadeStart * kSampleRate));
    const std::size_t frames = std::min(track.samples.size() / 2, showFrames);
    const auto riseFrames = from > 0.0 ? static_cast<std::size_t>(kRiseSeconds * kSampleRate) : 0;
    std::vector<std::int16_t> samples(frames * 2);
    std::size_t clipped = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        double gain = 1.0;
        if (f >= fadeFrame) gain = static_cast<double>(showFrames - f) / static_cast<double>(showFrames - fadeFrame);
        if (f < riseFrames) gain *= static_cast<double>(f) / static_cast<double>(riseFrames);
        for (int c = 0; c < 2; ++c) {
            const double scaled = std::nearbyint(track.samples[2 * f + c] * gain * 32768.0);
            if (scaled > 32767.0 || scaled < -32768.0) ++clipped;
            samples[2 * f + c] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
        }
    }

    const std::vector<std::uint8_t> mp3 = encodeMp3(samples, Mp3Settings{kSampleRate, 2, kShowKbps});
    if (mp3.empty()) {
        return Result::failure(source, "the MP3 encoder refused the music");
    }
    const std::string name = std::filesystem::path(target).filename().string();
    summary = name + ": " + secondsText(track.seconds) + " of " + track.kind + ", to 44100 Hz stereo MP3 at " +
              std::to_string(kShowKbps) + " kbit/s";
    const double heardEnd = from + static_cast<double>(frames) / kSampleRate;
    std::string played = "the show plays " + secondsText(showSeconds) + " of music: ";
    if (frames == showFrames) {
        played += "the track from " + trackTimeText(from) + " to " + trackTimeText(heardEnd) + ", faded out from " +
                  trackTimeText(from + fadeStart) + (from == 0.0 ? " (--from M:SS takes a later part)" : "");
    } else {
        played += "the track from " + trackTimeText(from) + " to its end at " + trackTimeText(heardEnd) +
                  ", then silence for the last " + secondsText(showSeconds - static_cast<double>(frames) / kSampleRate);
    }
    notes.push_back(played);
    for (std::string& note : fileNotes) notes.push_back(std::move(note));
    if (clipped > 0) {
        notes.push_back(source + ": " + std::to_string(clipped) +
                        " samples louder than full scale were clipped; lower the track's level to keep them");
    }
    if (!writeWholeFile(target, mp3.data(), mp3.size(), error, PendingFile::Sync::toDisk)) {
        return Result::failure({}, error);  // the writer's message names the file
    }
    return Result::success();
}
