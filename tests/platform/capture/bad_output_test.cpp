// Offline runs that cannot write what was asked: one line naming the path and the problem, the exit
// status, and never a truncated file under its final name. Also --force, and interrupting a run.
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/capture/offline_run.h"
#include "support/background.h"

namespace {

namespace fs = std::filesystem;
using offline::RunResult;
using testsupport::readText;
using OutputRun = offline::OfflineRun;

// Every message of a failed run: one line, starting "zemrik: ".
void expectOneLine(const std::string& err) {
    EXPECT_EQ(err.rfind("zemrik: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// A PNG file that ends with its IEND chunk was written to the end.
bool pngComplete(const fs::path& path) {
    const std::string bytes = readText(path);
    static const std::string iend("IEND\xAE\x42\x60\x82", 8);
    return bytes.size() > 8 && bytes.compare(bytes.size() - 8, 8, iend) == 0;
}

// Names in the folder that are neither a finished frame, audio.wav nor a finished video.
std::string leftovers(const fs::path& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') names += name + " ";
    }
    return names;
}

struct BadOutputCase {
    const char* what;
    const char* prepare;  // shell commands run first (files, limits)
    const char* args;
    int status;
    const char* message;  // part of the one line on standard error
    const char* absent;   // a file that must not exist afterwards ("" for none)
};

TEST_F(OutputRun, BadOutputIsOneLineAndLeavesNoFileBehind) {
    provideData();
    // The file size limit stands in for a full disk: the same failed write, on any machine.
    // The sanitizers' runtime must otherwise be the first library loaded.
    const std::string noEncoder = std::string("export LD_PRELOAD='") + ZEMRIK_NO_ENCODER_LIBRARY +
                                  "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\";";
    const BadOutputCase cases[] = {
        {"missing folder", "", "--video missing/clip.mp4", 1, "missing/clip.mp4: cannot write: No such file", ""},
        {"unknown type", "", "--video clip.avi", 1, "clip.avi: unknown video type: use .mp4, .mkv or .webm",
         "clip.avi"},
        {"existing video", "echo old >old.mp4;", "--video old.mp4 --fps 10 --frames 12:13", 1,
         "old.mp4 already exists; --force replaces it", ""},
        {"video past the end", "", "--video clip.mp4 --fps 2 --frames 500:600", 1,
         "--frames 500:600 lies past the end of the show (131 frames at 2 fps); nothing written", "clip.mp4"},
        {"capture past the end", "", "--capture late --fps 2 --frames 500:", 1,
         "--frames 500: lies past the end of the show (131 frames at 2 fps); nothing written", "late/audio.wav"},
        {"video on a full disk", "ulimit -f 40; trap '' XFSZ;", "--video clip.mp4 --fps 10 --frames 12:60", 1,
         "clip.mp4: cannot write: File too large; the partial video was removed", "clip.mp4"},
        {"capture on a full disk", "ulimit -f 40; trap '' XFSZ;", "--capture full --fps 10 --frames 1:60", 1,
         "full/frame-00012.png: cannot write: File too large; kept frames 1 to 11 and no audio.wav in full",
         "full/audio.wav"},
        {"old frames", "mkdir used; echo old >used/frame-00099.png;", "--capture used --fps 10 --frames 12:13", 1,
         "used already holds frame-*.png files; --force replaces them", "used/frame-00012.png"},
        {"no frames for a video", "", "--video clip.mp4 --frames none", 2, "--frames none writes no video", ""},
        {"H.264 past its quality", "", "--video clip.mkv --quality 52 --fps 10 --frames 12:13", 1,
         "clip.mkv: H.264's quality runs from 0 to 51 (VP9's, in .webm, to 63)", "clip.mkv"},
        {"video onto a folder", "mkdir shelf.mp4;", "--video shelf.mp4 --fps 10 --frames 12:13", 1,
         "shelf.mp4: is a folder; give a file name such as shelf.mp4/show.mp4", ""},
        {"no encoder", noEncoder.c_str(), "--video clip.mp4 --fps 10 --frames 12:13", 1,
         "clip.mp4: this FFmpeg has no h264 encoder", "clip.mp4"},
    };
    for (const BadOutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = run(std::string(c.args) + " --quiet", c.prepare);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        expectOneLine(result.err);
        if (*c.absent) {
            EXPECT_FALSE(fs::exists(dir / c.absent));
        }
        EXPECT_EQ(leftovers(dir), "");
    }
    EXPECT_EQ(readText(dir / "old.mp4"), "old\n");
    EXPECT_EQ(readText(dir / "used/frame-00099.png"), "old\n");
    // The frames kept before the disk filled are whole files, and nothing half-written hides beside them.
    EXPECT_TRUE(fs::exists(dir / "full/frame-00011.png"));
    for (const auto& entry : fs::directory_iterator(dir / "full"))
        EXPECT_TRUE(pngComplete(entry.path())) << entry.path();
    EXPECT_EQ(leftovers(dir / "full"), "");
}

TEST_F(OutputRun, ForceReplacesOldFramesAndVideos) {
    provideData();
    fs::create_directories(dir / "used");
    std::ofstream(dir / "used/frame-00099.png") << "old";
    std::ofstream(dir / "used/.frame-00100.png.a1b2c3") << "half";  // left by a run killed outright
    std::ofstream(dir / "clip.mkv") << "old";
    const RunResult capture = run("--capture used --fps 10 --frames 12:13 --force --quiet");
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(capture.err, "");
    EXPECT_EQ(offline::hashFolder(dir / "used").size(), 3u);  // frames 12 and 13, audio.wav
    EXPECT_TRUE(pngComplete(dir / "used/frame-00012.png"));
    const RunResult video = run("--video clip.mkv --fps 10 --frames 12:13 --force --quiet");
    EXPECT_EQ(video.status, 0) << video.err;
    EXPECT_GT(fs::file_size(dir / "clip.mkv"), 1000u);
    EXPECT_EQ(leftovers(dir), "");
}

TEST_F(OutputRun, SummaryNamesWhatWasWritten) {
    provideData();
    // A range's audio.wav holds the music of its frames, as its video does.
    const RunResult capture = run("--capture out --fps 10 --frames 12:14");
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_NE(capture.err.find("zemrik: wrote 3 frames ("), std::string::npos) << capture.err;
    EXPECT_NE(capture.err.find(" MB) and audio.wav, 0.3 s, to out in "), std::string::npos) << capture.err;
    const RunResult video = run("--video clip.mp4 --fps 10 --frames 12:14");
    EXPECT_EQ(video.status, 0) << video.err;
    EXPECT_NE(video.err.find("zemrik: wrote clip.mp4: frames 12 to 14, 0.3 s with music, H.264 1280x960 + AAC, "),
              std::string::npos)
        << video.err;
    const RunResult whole = run("--capture all --fps 10 --frames none");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.err.find("zemrik: wrote audio.wav, 65.5 s, and no frame (--frames none) to all in "),
              std::string::npos)
        << whole.err;
    // Standard error is no terminal here: progress comes as whole lines, every ten seconds of music.
    EXPECT_NE(whole.err.find("zemrik: frame 100 of 655, 10.0 s of 65.5 s, "), std::string::npos) << whole.err;
    EXPECT_EQ(whole.err.find('\r'), std::string::npos);
}

// Full disk on a real file system, where this machine lets the test mount a small one.
TEST_F(OutputRun, FullTmpfsKeepsWholeFilesOnly) {
    provideData();
    fs::create_directories(dir / "small");
    if (::getuid() != 0 || ::mount("zemrik-test", (dir / "small").c_str(), "tmpfs", 0, "size=600k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const RunResult capture = run("--capture small/out --fps 10 --frames 12:100 --quiet");
    EXPECT_EQ(capture.status, 1);
    EXPECT_NE(capture.err.find("No space left on device; kept frames 12 to "), std::string::npos) << capture.err;
    for (const auto& entry : fs::directory_iterator(dir / "small/out"))
        EXPECT_TRUE(pngComplete(entry.path())) << entry.path();
    EXPECT_EQ(leftovers(dir / "small/out"), "");
    fs::remove_all(dir / "small/out");
    const RunResult video = run("--video small/clip.mkv --fps 10 --frames 12:100 --quiet");
    EXPECT_EQ(video.status, 1);
    EXPECT_NE(video.err.find("small/clip.mkv: cannot write: No space left on device"), std::string::npos) << video.err;
    EXPECT_FALSE(fs::exists(dir / "small/clip.mkv"));
    ::umount((dir / "small").c_str());
}

// How long an interrupted run may take to end: a second, more under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kStopSeconds = 5.0;
#else
constexpr double kStopSeconds = 1.0;
#endif

struct Interrupted {
    int status = -1;
    double seconds = 0;  // from the signal to the exit
    std::string err;
};

// A file in the folder whose name starts with `prefix` has grown past `bytes`.
bool grown(const fs::path& folder, const std::string& prefix, std::uintmax_t bytes) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.file_size(ec) > bytes) return true;
    }
    return false;
}

// Starts a run, waits until frames are being written (a file of `folder` starting with `prefix` has
// grown past `bytes`), then sends the signal, and the second one right after it when given (a
// different one: two of the same kind may arrive as one).
Interrupted interruptRun(const fs::path& dir, const std::string& args, const fs::path& folder,
                         const std::string& prefix, std::uintmax_t bytes, int signal, int second = 0) {
    Interrupted result;
    testsupport::RunningProgram run;
    run.start({"/bin/sh", "-c", "exec " + testsupport::shellQuoted(ZEMRIK_BINARY) + " " + args}, {.folder = dir},
              dir / "stderr.txt", -1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!grown(folder, prefix, bytes) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto sent = std::chrono::steady_clock::now();
    run.signal(signal);
    if (second) run.signal(second);
    result.status = run.wait(600);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    result.err = readText(dir / "stderr.txt");
    fs::remove(dir / "stderr.txt");
    return result;
}

TEST_F(OutputRun, InterruptEndsTheRunWithinASecondKeepingWholeFiles) {
    provideData();
    struct Case {
        int signal;
        int status;
    };
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        SCOPED_TRACE(c.signal);
        const Interrupted capture = interruptRun(dir, "--capture out --quiet", dir / "out", "frame-00030", 0, c.signal);
        EXPECT_EQ(capture.status, c.status) << capture.err;
        EXPECT_LT(capture.seconds, kStopSeconds);
        EXPECT_NE(capture.err.find(": kept frames 1 to "), std::string::npos) << capture.err;
        EXPECT_NE(capture.err.find(" and audio.wav up to there in out"), std::string::npos) << capture.err;
        expectOneLine(capture.err);
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            if (entry.path().extension() == ".png") {
                EXPECT_TRUE(pngComplete(entry.path())) << entry.path();
            }
        EXPECT_EQ(leftovers(dir / "out"), "");
        fs::remove_all(dir / "out");

        // The video is finished where it stopped: a shorter file that plays to its end.
        const Interrupted video =
            interruptRun(dir, "--video clip.mkv --scale 1 --quiet", dir, ".clip.mkv.", 100000, c.signal);
        EXPECT_EQ(video.status, c.status) << video.err;
        EXPECT_LT(video.seconds, kStopSeconds);
        expectOneLine(video.err);
        if (video.err.find("nothing written") == std::string::npos) {
            EXPECT_NE(video.err.find("interrupted: clip.mkv holds frames 1 to "), std::string::npos) << video.err;
            EXPECT_EQ(testsupport::runProgram({"ffprobe", "-v", "error", (dir / "clip.mkv").string()}).status, 0);
        }
        EXPECT_EQ(leftovers(dir), "");
        fs::remove(dir / "clip.mkv");
    }
}

}  // namespace

namespace {

// A second signal ends the run at once: one line says what stays behind, and the next run into the
// same place removes the hidden partial file (and only files of that pattern).
TEST_F(OutputRun, SecondSignalSaysWhatStaysAndTheNextRunRemovesIt) {
    provideData();
    const Interrupted video =
        interruptRun(dir, "--video clip.mkv --scale 1 --quiet", dir, ".clip.mkv.", 100000, SIGINT, SIGTERM);
    EXPECT_TRUE(video.status == 130 || video.status == 143) << video.status << video.err;
    EXPECT_EQ(video.err,
              "zemrik: stopped at once by a second signal: clip.mkv stays as a hidden partial file, which the next "
              "run there removes\n");
    EXPECT_NE(leftovers(dir), "");
    std::ofstream(dir / ".clip.mkv.bak-01") << "not ours";
    const RunResult again = run("--video clip.mkv --fps 10 --frames 12:13 --quiet");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(leftovers(dir), ".clip.mkv.bak-01 ") << "only the killed run's file goes";
    fs::remove(dir / ".clip.mkv.bak-01");

    // A capture folder holding only such files is no folder of old frames: no --force needed.
    fs::create_directories(dir / "out");
    std::ofstream(dir / "out/.frame-00003.png.Zz9yX8") << "half";
    std::ofstream(dir / "out/.audio.wav.a1B2c3") << "half";
    const RunResult capture = run("--capture out --fps 10 --frames 12:12 --quiet");
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(leftovers(dir / "out"), "");
}

}  // namespace
