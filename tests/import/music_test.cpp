// zemrik-import on music: WAV, FLAC, Ogg and MP3 of any rate and channel count become the show's
// 44100 Hz stereo MP3.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/desktop/music.h"
#include "tests/import/program_run.h"
#include "tools/import/mp3encode.h"

namespace {

using namespace importtest;

TEST(ImportMusic, EveryFormatBecomesA44100HzStereoMp3OfTheSameLength) {
    struct Case {
        const char* maker;
        const char* source;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {"sox -n -r 22050 -c 2 -b 16 in.flac synth 2 sine 440 vol 0.5", "in.flac",
         "tune.mp3: 2.0 s of 22050 Hz stereo FLAC, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {"sox -n -r 48000 -c 1 in.ogg synth 2 sine 440 vol 0.5", "in.ogg",
         "tune.mp3: 2.0 s of 48000 Hz mono Ogg, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {"sox -n -r 44100 -c 2 -b 24 in.wav synth 2 sine 440 vol 0.5", "in.wav",
         "tune.mp3: 2.0 s of 44100 Hz stereo WAV, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {nullptr, "in.mp3", "tune.mp3: 2.0 s of 24000 Hz mono MP3, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Workspace work("import-music");
        std::string output;
        if (c.maker) {
            ASSERT_EQ(run(work.path, c.maker, output), 0) << output;
        } else {
            std::vector<std::int16_t> tone;
            for (int i = 0; i < 2 * 24000; ++i)
                tone.push_back(static_cast<std::int16_t>(12000 * ((i / 40) % 2 ? 1 : -1)));
            const std::vector<std::uint8_t> mp3 = encodeMp3(tone, {24000, 1, 64});
            std::ofstream(work.file(c.source), std::ios::binary)
                .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
        }
        ASSERT_EQ(run(work.path, std::string("zemrik-import ") + c.source + " data/tune.mp3", output), 0) << output;
        EXPECT_EQ(output, std::string(c.summary) + "\n");
        std::vector<std::int16_t> samples;
        std::string error;
        ASSERT_TRUE(decodeMp3(work.file("data/tune.mp3"), samples, error)) << error;
        EXPECT_NEAR(static_cast<double>(samples.size() / 2) / 44100.0, 2.0, 0.1);
        int peak = 0;
        for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000);
    }
}

TEST(ImportMusic, FilesThatAreNoMusicAreRefused) {
    Workspace work("import-music-bad");
    std::string output;
    ASSERT_EQ(run(work.path, "printf 'a few words' > notes.txt", output), 0);
    EXPECT_EQ(run(work.path, "zemrik-import notes.txt data/tune.mp3", output), 1);
    EXPECT_EQ(output.rfind("zemrik-import: notes.txt: not a music file the import reads (WAV, FLAC, Ogg or MP3)", 0),
              0u)
        << output;
    EXPECT_FALSE(fs::exists(work.path / "data" / "tune.mp3"));
}

}  // namespace
