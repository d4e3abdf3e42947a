// MP3 decoding to 44100 Hz stereo, and the fade applied to what is played.
#include "platform/desktop/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "tools/import/mp3encode.h"

namespace {

const std::string kAudio = std::string(ZEMRIK_FIXTURES_DIR) + "/audio/";

// A sine of `hz` at half full scale, interleaved over `channels`.
std::vector<std::int16_t> sine(double hz, int rate, int channels, double seconds) {
    std::vector<std::int16_t> samples;
    const auto frames = static_cast<std::size_t>(rate * seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
        for (int c = 0; c < channels; ++c) samples.push_back(v);
    }
    return samples;
}

// The strongest component of the left channel (dBFS, 0 for a full-scale sine) at or above
// fromHz and outside the band of width 200 Hz round skipHz, over 16384 samples from the middle,
// under a 4-term Blackman-Harris window (side lobes below -92 dB).
double strongestElsewhere(const std::vector<std::int16_t>& stereo, double fromHz, double skipHz) {
    constexpr std::size_t n = 16384;
    std::vector<std::complex<double>> x(n);
    const std::size_t start = stereo.size() / 4 - n / 2;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / (n - 1);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        windowSum += w;
        x[i] = w * stereo[2 * (start + i)] / 32768.0;
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // radix-2 FFT
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
    double strongest = 0.0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double hz = k * 44100.0 / n;
        if (hz < fromHz || std::abs(hz - skipHz) < 100.0) continue;
        strongest = std::max(strongest, 2.0 * std::abs(x[k]) / windowSum);
    }
    return 20.0 * std::log10(std::max(strongest, 1e-12));
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DecodeMp3, AnyRateAndChannelCountBecomes44100StereoOfTheSameLength) {
    struct Case {
        const char* file;
        double seconds;
    };
    for (const Case c : {Case{"tone-44100-stereo.mp3", 3.0}, Case{"tone-22050-mono.mp3", 2.0}}) {
        std::vector<std::int16_t> samples;
        std::string error;
        ASSERT_TRUE(decodeMp3(kAudio + c.file, samples).report(error)) << error;
        const double seconds = static_cast<double>(samples.size() / 2) / 44100.0;
        // The encoder pads a little at either end.
        EXPECT_NEAR(seconds, c.seconds, 0.1) << c.file;
        int peak = 0;
        for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << c.file;  // the tone is there, not silence
    }
}

TEST(DecodeMp3, MissingOrNonMp3FilesAreReportedByName) {
    for (const std::string& path : {kAudio + "absent.mp3", kAudio + "not-mp3.mp3", kAudio}) {
        std::vector<std::int16_t> samples;
        std::string error;
        EXPECT_FALSE(decodeMp3(path, samples).report(error)) << path;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_TRUE(samples.empty());
    }
}

// What the show refuses: anything that does not start as an MPEG audio stream, even when an MPEG
// sync word turns up inside it (the decoder would hunt for one and play noise).
TEST(DecodeMp3, FilesThatAreNotMpegAudioAreRefusedByKind) {
    std::vector<std::uint8_t> wav = bytesOf("RIFF\x24\x10\0\0WAVEfmt ");
    std::vector<std::uint8_t> noise(20000);
    std::mt19937 random(7);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    for (std::size_t i = 0; i + 4 < noise.size(); i += 997) {  // sync words all through it
        noise[i] = 0xFF;
        noise[i + 1] = 0xFB;
        noise[i + 2] = 0x90;
    }
    wav.insert(wav.end(), noise.begin(), noise.end());
    std::vector<std::uint8_t> flac = bytesOf("fLaC"), ogg = bytesOf("OggS");
    flac.insert(flac.end(), noise.begin(), noise.end());
    ogg.insert(ogg.end(), noise.begin(), noise.end());
    // One good frame header with noise where the next frame should begin.
    std::vector<std::uint8_t> lone = {0xFF, 0xFB, 0x90, 0x64};
    lone.insert(lone.end(), noise.begin() + 1, noise.begin() + 3000);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"WAV", wav, "a RIFF/WAVE file, not an MP3 stream"},
        {"FLAC", flac, "a FLAC file, not an MP3 stream"},
        {"Ogg", ogg, "an Ogg file, not an MP3 stream"},
        {"noise with sync words", noise, "no MPEG audio frames at its start"},
        {"one frame header", lone, "no MPEG audio frames at its start"},
        {"a header alone", {0xFF, 0xFB, 0x90, 0x64, 0, 0}, "no MPEG audio frames at its start"},
        {"empty", {}, "no MPEG audio frames at its start"},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> samples;
        std::string error;
        EXPECT_FALSE(decodeMp3(c.bytes, "tune.mp3", samples).report(error)) << c.what;
        EXPECT_EQ(error, std::string("tune.mp3: ") + c.message) << c.what;
        EXPECT_TRUE(samples.empty()) << c.what;
    }
    // From a file, the message ends with the command that converts it: the file itself where the
    // import can read it, a placeholder where it cannot.
    const testsupport::TempFolder folder("wav-as-mp3");
    const std::string path = folder.file("zemrik-wav-as-mp3.mp3");
    ASSERT_TRUE(testsupport::writeBytes(path, wav));
    std::vector<std::int16_t> samples;
    std::string error;
    EXPECT_FALSE(decodeMp3(path, samples).report(error));
    EXPECT_EQ(error, path + ": a RIFF/WAVE file, not an MP3 stream, expected an MP3 file; fix: zemrik-import " + path +
                         " " + path);
    EXPECT_FALSE(decodeMp3(kAudio + "not-mp3.mp3", samples).report(error));
    EXPECT_NE(error.find("; fix: zemrik-import MUSIC " + kAudio + "not-mp3.mp3"), std::string::npos) << error;
}

// What the show plays: every MPEG rate in mono and stereo, with tags before and after the audio,
// with and without the Xing/LAME frame, and free-format streams.
TEST(DecodeMp3, GenuineMp3sOfAnyShapePlay) {
    struct Case {
        int rate, channels, kbps;
        bool freeFormat, infoFrame, id3v2, id3v1;
    };
    std::vector<Case> cases;
    for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}) {
        for (int channels : {1, 2})
            cases.push_back({rate, channels, rate < 32000 ? 64 : 128, false, true, false, false});
    }
    cases.push_back({44100, 2, 128, false, false, true, true});  // tags both ends, no Info frame
    cases.push_back({22050, 1, 64, false, true, true, false});
    cases.push_back({44100, 2, 200, true, false, false, false});  // free format
    cases.push_back({24000, 1, 40, true, false, true, true});
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, " +
                                 (c.freeFormat ? "free format" : std::to_string(c.kbps) + " kbit/s") +
                                 (c.infoFrame ? ", Info frame" : "") + (c.id3v2 ? ", ID3v2" : "") +
                                 (c.id3v1 ? ", ID3v1" : "");
        std::vector<std::uint8_t> mp3 =
            encodeMp3(sine(1000.0, c.rate, c.channels, 1.0), {c.rate, c.channels, c.kbps, c.freeFormat, c.infoFrame});
        ASSERT_FALSE(mp3.empty()) << what;
        if (c.id3v2) {
            std::vector<std::uint8_t> tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x01, 0x00};  // 128 bytes of body
            tag.resize(10 + 128, 0);
            std::memcpy(&tag[10], "TIT2\0\0\0\x05\0\0\0tune", 15);
            mp3.insert(mp3.begin(), tag.begin(), tag.end());
        }
        if (c.id3v1) {
            std::vector<std::uint8_t> tag(128, 0);
            std::memcpy(tag.data(), "TAGtune", 7);
            mp3.insert(mp3.end(), tag.begin(), tag.end());
        }
        std::vector<std::int16_t> samples;
        std::string error;
        ASSERT_TRUE(decodeMp3(mp3, "tune.mp3", samples).report(error)) << what << ": " << error;
        EXPECT_NEAR(static_cast<double>(samples.size() / 2) / 44100.0, 1.0, 0.15) << what;
        EXPECT_LT(strongestElsewhere(samples, 0.0, 1000.0), -30.0) << what;  // the tone, not noise
        // Cut inside its last frame, it still plays.
        mp3.resize(mp3.size() - (c.id3v1 ? 128 : 0) - 50);
        EXPECT_TRUE(decodeMp3(mp3, "tune.mp3", samples).report(error)) << what << ": " << error;
    }
}

// The conversion to 44100 Hz leaves no images or aliases above -80 dBFS: a sine in, and nothing
// but that sine out.
TEST(ResampleToShowRate, ImagesAndAliasesStayBelowMinus80Dbfs) {
    struct Case {
        int rate, channels;
        double hz;
    };
    for (const Case c : {Case{22050, 1, 450.0}, Case{22050, 2, 9000.0}, Case{48000, 2, 3900.0}, Case{48000, 1, 19000.0},
                         Case{32000, 2, 1000.0}, Case{8000, 1, 3000.0}}) {
        std::vector<std::int16_t> samples = sine(c.hz, c.rate, c.channels, 1.0);
        std::string error;
        ASSERT_TRUE(resampleToShowRate(samples, c.rate, c.channels, error)) << error;
        EXPECT_NEAR(static_cast<double>(samples.size() / 2), 44100.0, 2.0) << c.rate;
        EXPECT_LT(strongestElsewhere(samples, 0.0, c.hz), -80.0) << c.rate << " Hz, tone " << c.hz;
        EXPECT_GT(strongestElsewhere(samples, c.hz - 50.0, 0.0), -7.0) << c.rate << " Hz: the tone is kept";
    }
    // A tone above what 44100 Hz can hold is removed, not folded back.
    std::vector<std::int16_t> high = sine(23000.0, 48000, 2, 1.0);
    std::string error;
    ASSERT_TRUE(resampleToShowRate(high, 48000, 2, error));
    EXPECT_LT(strongestElsewhere(high, 0.0, -1000.0), -80.0);
    // 44100 Hz stereo is passed through untouched; mono is doubled.
    const std::vector<std::int16_t> stereo = {1, -2, 3, -4, 32767, -32768};
    std::vector<std::int16_t> same = stereo;
    ASSERT_TRUE(resampleToShowRate(same, 44100, 2, error));
    EXPECT_EQ(same, stereo);
    std::vector<std::int16_t> mono = {5, -6};
    ASSERT_TRUE(resampleToShowRate(mono, 44100, 1, error));
    EXPECT_EQ(mono, (std::vector<std::int16_t>{5, 5, -6, -6}));
    EXPECT_FALSE(resampleToShowRate(mono, 44100, 3, error));
}

// End to end through the decoder: a 22050 Hz file plays without the image of its tone near 21.6 kHz.
TEST(DecodeMp3, A22050HzTrackHasNothingAboveItsOwnBand) {
    std::vector<std::int16_t> samples;
    std::string error;
    ASSERT_TRUE(decodeMp3(kAudio + "tone-22050-mono.mp3", samples).report(error)) << error;
    EXPECT_LT(strongestElsewhere(samples, 11025.0, 0.0), -80.0);
}

TEST(Fade, GoesLinearlyToSilenceOverOneAndAHalfSeconds) {
    Fade fade;
    EXPECT_EQ(fade.gain(1000), kFadeFrames);
    fade.startFrame = 100;
    EXPECT_EQ(fade.gain(99), kFadeFrames);
    EXPECT_EQ(fade.gain(100), kFadeFrames);
    EXPECT_EQ(fade.gain(100 + kFadeFrames / 2), kFadeFrames / 2);
    EXPECT_EQ(fade.gain(100 + kFadeFrames - 1), 1);
    EXPECT_EQ(fade.gain(100 + kFadeFrames), 0);
    EXPECT_EQ(kFadeFrames, 66150);
}

TEST(RenderMusic, FadesTheTrackAndPlaysSilencePastItsEnd) {
    const std::vector<std::int16_t> track = {1000, -1000, 2000, -2000, 30000, -30000};
    Fade fade;
    fade.startFrame = 1;
    std::vector<std::int16_t> out(10, 7);
    renderMusic(track, fade, 0, out.data(), 5);
    const std::int64_t g2 = kFadeFrames - 1;  // frame 2 is one step into the fade
    EXPECT_EQ(out,
              (std::vector<std::int16_t>{1000, -1000, 2000, -2000, static_cast<std::int16_t>(30000 * g2 / kFadeFrames),
                                         static_cast<std::int16_t>(-30000 * g2 / kFadeFrames), 0, 0, 0, 0}));
}

}  // namespace
