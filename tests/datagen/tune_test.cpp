// The tune as the demo's decoder hears it: 70 seconds of 44100 Hz stereo whose sections start on the show's cues.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

std::vector<short> decodeTune() {
    std::vector<short> pcm;
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr) return pcm;
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    const std::string path = (std::filesystem::path(ZEMRIK_DATA_DIR) / "tune.mp3").string();
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        std::vector<unsigned char> buffer(1 << 16);
        std::size_t done = 0;
        int result;
        do {
            result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
            const auto* samples = reinterpret_cast<const short*>(buffer.data());
            pcm.insert(pcm.end(), samples, samples + done / 2);
        } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return pcm;
}

double rms(const std::vector<short>& pcm, double from, double to) {
    const std::size_t a = static_cast<std::size_t>(from * 44100) * 2, b = static_cast<std::size_t>(to * 44100) * 2;
    double sum = 0;
    for (std::size_t i = a; i < b && i < pcm.size(); ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

TEST(Tune, LastsSeventySecondsAndAccentsEveryCue) {
    const std::vector<short> pcm = decodeTune();
    const double seconds = static_cast<double>(pcm.size()) / 2 / 44100;
    EXPECT_NEAR(seconds, 70.0, 0.1);
    // Scene and stage changes: the intro, the logo, the story and each of its stages, the credits, the coda.
    for (double cue : {1.1, 8.8, 16.8, 20.7, 24.7, 28.649, 32.58, 36.58, 50.3, 64.0}) {
        const double before = rms(pcm, cue - 0.05, cue), after = rms(pcm, cue, cue + 0.05);
        EXPECT_GT(after, 3.0 * before) << "no accent at " << cue << " s";
    }
    // Music all the way, no clipping, silence at the very end.
    for (double t = 1.5; t < 68.0; t += 0.5) EXPECT_GT(rms(pcm, t, t + 0.5), 500.0) << "near silence at " << t << " s";
    int clipped = 0;
    for (short s : pcm) clipped += s == 32767 || s == -32768;
    EXPECT_LT(clipped, 10);
    EXPECT_LT(rms(pcm, 69.8, 70.0), 100.0);
}

// The offset of one channel around a time: a mean over one second, Hann-weighted so that a bass note or a kick
// cut off at the window's edge does not pass for an offset (a plain mean leaks about 1 / (pi f) of each of them).
double offset(const std::vector<short>& pcm, std::size_t first, int channel) {
    constexpr std::size_t kWindow = 44100;
    constexpr double kTau = 6.283185307179586;
    double sum = 0, weights = 0;
    for (std::size_t k = 0; k < kWindow; ++k) {
        const double w = 0.5 - 0.5 * std::cos(kTau * (static_cast<double>(k) + 0.5) / kWindow);
        sum += w * pcm[2 * (first + k) + static_cast<std::size_t>(channel)];
        weights += w;
    }
    return sum / weights / 32768.0;
}

TEST(Tune, StaysCentredFromStartToEnd) {
    const std::vector<short> pcm = decodeTune();
    const std::size_t frames = pcm.size() / 2;
    ASSERT_GT(frames, 44100u);
    for (std::size_t first = 0; first + 44100 <= frames; first += 44100 / 4) {
        for (int channel : {0, 1}) {
            // -60 dBFS: a thousandth of full scale.
            EXPECT_LT(std::abs(offset(pcm, first, channel)), 0.001)
                << "offset in channel " << channel << " over the second from " << first / 44100.0 << " s";
        }
    }
}

}  // namespace
