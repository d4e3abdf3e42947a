// The whole program run offline: the capture back-end's frames and audio follow the music clock and
// come out byte-identical on every run; start-up failures give their message and status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/view.h"
#include "platform/capture/offline_run.h"

namespace {

using offline::hashFile;
using offline::hashFolder;
using offline::RunResult;
using testsupport::frameName;
using testsupport::readText;
namespace fs = std::filesystem;

using CaptureRun = offline::OfflineRun;

// At 10 frames per second frame k is drawn with music time (k - 1) / 10. The advance after frame 640
// sees 64.0 s and enters the fade-out row; frame 641 starts the slide at 64.0 s; the slide is heard to
// its end 1.5 s later, at the end of frame 655, which ends the run.
constexpr int kFps = 10;
constexpr int kLastFrame = 655;
constexpr std::size_t kSecondBytes = kSampleRate * kBytesPerFrame;
constexpr std::uintmax_t kWavBytes = 44 + std::uintmax_t{kLastFrame} * kSecondBytes / kFps;

TEST_F(CaptureRun, WholeTimelineIsByteIdenticalTwiceAndAsLongAsTheMusicClockSays) {
    provideData();
    std::map<std::string, std::uint64_t> first;
    for (const char* out : {"one", "two"}) {
        const RunResult result = run(std::string("--capture ") + out + " --fps 10");
        ASSERT_EQ(result.status, 0) << result.err;
        const fs::path folder = dir / out;
        EXPECT_TRUE(fs::exists(folder / "frame-00001.png"));
        EXPECT_TRUE(fs::exists(folder / frameName(kLastFrame)));
        EXPECT_FALSE(fs::exists(folder / frameName(kLastFrame + 1)));
        EXPECT_EQ(fs::file_size(folder / "audio.wav"), kWavBytes);
        const auto hashes = hashFolder(folder);
        EXPECT_EQ(hashes.size(), std::size_t{kLastFrame} + 1);
        // Frames 1 to 11 show music times 0.0 to 1.0, the blank lead-in: the black surface as it was
        // created. Frame 12 shows 1.1 s, the first intro frame.
        for (int k = 2; k <= 11; ++k) EXPECT_EQ(hashes.at(frameName(k)), hashes.at("frame-00001.png")) << k;
        EXPECT_NE(hashes.at("frame-00012.png"), hashes.at("frame-00011.png"));
        if (first.empty()) {
            first = hashes;
        } else {
            EXPECT_EQ(hashes, first);
        }
    }
}

TEST_F(CaptureRun, AudioIsTheTuneAsHeardThenSilence) {
    provideData(true);
    const RunResult result = run("--capture out --fps 10 --frames none");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string wav = readText(dir / "out/audio.wav");
    ASSERT_EQ(wav.size(), kWavBytes);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // The 3 s tone is heard at the start; past its end everything is silence.
    int peak = 0;
    for (std::size_t i = 44; i < 44 + kSecondBytes; i += 2) {
        const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                 (static_cast<unsigned char>(wav[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(wav.find_first_not_of('\0', 44 + 4 * kSecondBytes), std::string::npos);
}

TEST_F(CaptureRun, FramesOptionChoosesWhichFilesAreWritten) {
    provideData();
    const RunResult some = run("--capture some --fps 10 --frames 3:5");
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(hashFolder(dir / "some").size(), 4u);
    for (const char* name : {"frame-00003.png", "frame-00004.png", "frame-00005.png", "audio.wav"}) {
        EXPECT_TRUE(fs::exists(dir / "some" / name)) << name;
    }
    const RunResult none = run("--capture none --fps 10 --frames none");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(hashFolder(dir / "none").size(), 1u);
    EXPECT_EQ(fs::file_size(dir / "none/audio.wav"), kWavBytes);
    // Only written frames are copied out of the surface: the first frame of a window must still be its
    // own picture (the first intro frame), not the black of a surface never copied.
    const RunResult late = run("--capture late --fps 10 --frames 12:12");
    ASSERT_EQ(late.status, 0) << late.err;
    EXPECT_NE(hashFile(dir / "late/frame-00012.png"), hashFile(dir / "some/frame-00003.png"));
}

TEST_F(CaptureRun, MissingTuneGivesTheBassErrorTextNoFramesAndStatusOne) {
    fs::create_directories(dir / "data");
    const RunResult capture = run("--capture out --fps 10");
    EXPECT_EQ(capture.status, 1);
    EXPECT_NE(capture.err.find("zemrik: Can't play the file\n"), std::string::npos) << capture.err;
    EXPECT_EQ(capture.err.find("BASS Error"), std::string::npos) << capture.err;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    // The live back-end too, where no display and no sound card exist: no window is ever asked for.
    const RunResult live = run("--window", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(live.status, 1);
    EXPECT_NE(live.err.find("zemrik: Can't play the file\n"), std::string::npos) << live.err;
    EXPECT_EQ(live.err.find("window"), std::string::npos) << live.err;
}

TEST_F(CaptureRun, UnusableDataFileStopsTheStartUpNamingTheFile) {
    const fs::path pack = ZEMRIK_DATA_DIR;
    if (!fs::exists(pack / "tune.mp3")) GTEST_SKIP() << "no data pack in " << pack;
    fs::create_directories(dir / "data");
    for (const auto& entry : fs::directory_iterator(pack)) {
        const std::string name = entry.path().filename().string();
        if (name == "cycle3.pcx" || name == "rule.pcx") continue;
        fs::create_symlink(entry.path(), dir / "data" / name);
    }
    std::ofstream(dir / "data/rule.pcx") << "not a picture";
    const RunResult missing = run("--capture out --fps 10");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cycle3.pcx"), std::string::npos) << missing.err;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    fs::create_symlink(pack / "cycle3.pcx", dir / "data/cycle3.pcx");
    const RunResult broken = run("--capture out --fps 10");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("rule.pcx"), std::string::npos) << broken.err;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(CaptureRun, LiveRunWithoutADisplayIsAConsoleFailureNotAnInvisibleShow) {
    provideData();
    const RunResult live =
        run("--window", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(live.status, 1);
    EXPECT_NE(live.err.find("zemrik: cannot open a window"), std::string::npos) << live.err;
}

TEST_F(CaptureRun, CommandLine) {
    const RunResult unknown = run("--bogus");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("usage: zemrik"), std::string::npos);
    const RunResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--capture DIR"), std::string::npos);
    // A preview cannot start in the fade-out: the replay before it would have to start the slide.
    const RunResult late = run("--window --start 1:04");
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.err, "zemrik: --start needs a time before 64.0 s, where the show fades out\n");
    const RunResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("zemrik ", 0), 0u);
}

}  // namespace
