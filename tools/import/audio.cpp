// Music in (WAV, FLAC, Ogg through libsndfile; MP3 through the show's own decoder) and the
// show's 44100 Hz stereo MP3 out, resampled by the same resampler the show uses.
#include "audio.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/datafiles.h"
#include "base/pendingfile.h"
#include "mp3encode.h"
#include "platform/desktop/music.h"

namespace {

constexpr int kShowKbps = 192;

std::string secondsText(std::size_t frames, int rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(frames) / rate);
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

// Reads a file libsndfile knows into 16-bit samples of at most two channels.
bool readSoundFile(const std::string& path, std::vector<std::int16_t>& samples, int& rate, int& channels,
                   std::string& kind, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = path + ": not a music file the import reads (WAV, FLAC, Ogg or MP3): " + sf_strerror(nullptr);
        return false;
    }
    rate = info.samplerate;
    const int inChannels = info.channels;
    channels = std::min(inChannels, 2);
    kind = std::to_string(rate) + " Hz " +
           (inChannels == 1   ? "mono"
            : inChannels == 2 ? "stereo"
                              : std::to_string(inChannels) + "-channel") +
           " " + majorFormatName(info.format);
    // As long as the show could ever play, and no more.
    const sf_count_t maxFrames = static_cast<sf_count_t>(kMaxDecodedFrames) * rate / kSampleRate + 1;
    std::vector<short> block(static_cast<std::size_t>(4096) * inChannels);
    samples.clear();
    for (sf_count_t total = 0; total < maxFrames;) {
        const sf_count_t got = sf_readf_short(file, block.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t f = 0; f < got; ++f) {
            for (int c = 0; c < channels; ++c) samples.push_back(block[static_cast<std::size_t>(f * inChannels + c)]);
        }
        total += got;
    }
    sf_close(file);
    if (samples.empty()) {
        error = path + ": no audio in the file";
        return false;
    }
    if (inChannels > 2) kind += " (first two channels)";
    return true;
}

}  // namespace

bool importMusic(const std::string& source, const std::string& target, std::string& summary, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(source, bytes, error)) return false;
    std::vector<std::int16_t> samples;
    std::string kind, mp3Error;
    int rate = 0, channels = 0;
    if (decodeMp3Bytes(bytes.data(), bytes.size(), source, samples, mp3Error)) {
        // Decoded to 44100 Hz stereo by the show's own decoder and resampler.
        mp3Format(bytes.data(), bytes.size(), rate, channels);
        kind = std::to_string(rate) + " Hz " + (channels == 1 ? "mono" : "stereo") + " MP3" +
               (rate != kSampleRate ? ", resampled" : "");
    } else {
        if (!readSoundFile(source, samples, rate, channels, kind, error)) return false;
        if (!resampleToShowRate(samples, rate, channels, error)) {
            error = source + ": " + error;
            return false;
        }
        if (rate != kSampleRate) kind += ", resampled";
    }
    const std::size_t frames = samples.size() / 2;
    const std::vector<std::uint8_t> mp3 = encodeMp3(samples, Mp3Settings{kSampleRate, 2, kShowKbps});
    if (mp3.empty()) {
        error = source + ": the MP3 encoder refused the music";
        return false;
    }
    summary = std::filesystem::path(target).filename().string() + ": " + secondsText(frames, kSampleRate) + " of " +
              kind + ", to 44100 Hz stereo MP3 at " + std::to_string(kShowKbps) + " kbit/s";
    return writeWholeFile(target, mp3.data(), mp3.size(), error, PendingFile::Sync::toDisk);
}
