// MP3 decoding to 44100 Hz stereo, and the fade applied to what is played.
#include "platform/desktop/music.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kAudio = std::string(ZEMRIK_FIXTURES_DIR) + "/audio/";

TEST(DecodeMp3, AnyRateAndChannelCountBecomes44100StereoOfTheSameLength) {
    struct Case {
        const char* file;
        double seconds;
    };
    for (const Case c : {Case{"tone-44100-stereo.mp3", 3.0}, Case{"tone-22050-mono.mp3", 2.0}}) {
        std::vector<std::int16_t> samples;
        std::string error;
        ASSERT_TRUE(decodeMp3(kAudio + c.file, samples, error)) << error;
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
        EXPECT_FALSE(decodeMp3(path, samples, error)) << path;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_TRUE(samples.empty());
    }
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
