// The command line: added options parse strictly, and anything else is refused.
#include "platform/desktop/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts "zemrik" in front as the program name and passes pointers into the strings' own buffers, so
// `args` is taken by value: the copies are writable and stay alive through parseOptions.
bool parse(std::vector<std::string> args, ProgramOptions& options, std::string& error) {
    args.insert(args.begin(), "zemrik");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// With no options the program neither opens a window nor captures.
TEST(Options, NoArgumentsIsTheShowAsSpecified) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error));
    EXPECT_FALSE(options.window);
    EXPECT_TRUE(options.captureFolder.empty());
}

// A closed range "5:9" sets both ends, "none" writes no frames at all, and an open range "7:"
// leaves lastFrame at -1.
TEST(Options, CaptureSettings) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--capture", "out", "--fps", "10", "--frames", "5:9"}, options, error)) << error;
    EXPECT_EQ(options.captureFolder, "out");
    EXPECT_EQ(options.fps, 10);
    EXPECT_EQ(options.firstFrame, 5);
    EXPECT_EQ(options.lastFrame, 9);
    ProgramOptions none;
    ASSERT_TRUE(parse({"--capture", "out", "--frames", "none"}, none, error));
    EXPECT_TRUE(none.writeNoFrames);
    ProgramOptions open;
    ASSERT_TRUE(parse({"--capture", "out", "--frames", "7:"}, open, error));
    EXPECT_EQ(open.firstFrame, 7);
    EXPECT_EQ(open.lastFrame, -1);
}

// Each case must fail and must also leave an error message; the lines cover flags used without the
// output they need, values out of range, contradictions such as --lossless with .mp4 or with
// --quality, and an odd width, which 4:2:0 colour cannot hold.
TEST(Options, BadCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"window"},
        {"--capture"},
        {"--capture", "out", "--fps", "0"},
        {"--capture", "out", "--fps", "ten"},
        {"--capture", "out", "--frames", "9:5"},
        {"--capture", "out", "--frames", "0:5"},
        {"--capture", "out", "--frames", "5"},
        {"--fps", "30"},  // only with --capture or --video
        {"--window", "--capture", "out"},
        {"--video", "a.mp4", "--window"},
        {"--capture", "out", "--video", "a.mp4"},
        {"--capture", "out", "--scale", "sharp"},
        {"--scale", "2"},  // a video's enlargement without a video
        {"--video", "a.mp4", "--scale", "5"},
        {"--scale", "blurry"},
        {"--size", "640"},
        {"--size", "0x480"},
        {"--display", "-1"},
        {"--quiet"},
        {"--check", "data", "--window"},
        {"--capture", "out", "--fps", "30000/0"},
        {"--capture", "out", "--fps", "1/2"},  // below one frame a second
        {"--capture", "out", "--fps", "30000/1001/2"},
        {"--capture", "out", "--from", "10", "--frames", "5:9"},
        {"--capture", "out", "--from", "20", "--to", "20"},
        {"--capture", "out", "--from", "1.1234567"},  // past the microsecond
        {"--capture", "out", "--from", "1:60"},
        {"--capture", "out", "--from", "-1"},
        {"--from", "10"},  // offline only
        {"--capture", "out", "--start", "10"},
        {"--capture", "out", "--size", "1920x1080"},
        {"--video", "a.mp4", "--size", "1921x1080"},  // odd: no 4:2:0 colour
        {"--video", "a.mp4", "--size", "320x240"},
        {"--video", "a.mp4", "--size", "1920x1080", "--scale", "2"},
        {"--video", "a.mp4", "--lossless"},
        {"--video", "a.mkv", "--lossless", "--quality", "10"},
        {"--capture", "out", "--lossless"},
        {"--video", "a.mp4", "--quality", "64"},
        {"--start", "ten"},
    };
    // A fresh ProgramOptions per case keeps one case's partial parse from leaking into the next;
    // args[0] names the failing case.
    for (const auto& args : bad) {
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// --size, --display and --scale sharp are accepted with --window; --check works both alone and
// with a folder.
TEST(Options, LiveVideoAndCheckSettings) {
    ProgramOptions live;
    std::string error;
    ASSERT_TRUE(parse({"--window", "--size", "800x600", "--display", "1", "--scale", "sharp"}, live, error)) << error;
    EXPECT_EQ(live.windowWidth, 800);
    EXPECT_EQ(live.windowHeight, 600);
    EXPECT_EQ(live.display, 1);
    EXPECT_EQ(live.scaleFilter, ScaleFilter::Sharp);

    ProgramOptions video;
    ASSERT_TRUE(parse({"--video", "show.mp4", "--scale", "3", "--frames", "10:20", "--quiet"}, video, error)) << error;
    EXPECT_EQ(video.videoFile, "show.mp4");
    EXPECT_EQ(video.videoScale, 3);
    EXPECT_TRUE(video.quiet);
    EXPECT_TRUE(video.offline());

    ProgramOptions check;
    ASSERT_TRUE(parse({"--check"}, check, error)) << error;
    EXPECT_TRUE(check.check);
    EXPECT_TRUE(check.checkFolder.empty());
    ProgramOptions checkDir;
    ASSERT_TRUE(parse({"--check", "mydata"}, checkDir, error)) << error;
    EXPECT_EQ(checkDir.checkFolder, "mydata");
}

// Video formats people upload: frames by music time, broadcast frame rates, a 16:9 frame, a lossless
// master, a quality, and a live start.
TEST(Options, MusicTimesRatesAndVideoFormats) {
    // first and last are frame numbers counted from 1, where last -1 means the range runs to the
    // end; fps is the rate the options should end with, 60 when none is given.
    struct Case {
        std::vector<std::string> args;
        long first, last;
        FrameRate fps;
    };
    // Traced: 50.3 s × 60 = 3018 = k − 1, so k = 3019; --to 1:00 gives 3600, the frame that starts
    // before 60 s; 0.05 s × 60 = 3, so --to stops at frame 3; 50.31 × 60 = 3018.6 rounds up to
    // frame 3020; 1001.1 × 24000 / 1001 ≈ 24002.4, so the last frame is 24003.
    const Case cases[] = {
        // Frame k shows (k - 1) / fps: 50.3 s at 60 fps is frame 3019, and --to ends before its frame.
        {{"--capture", "c", "--from", "50.3"}, 3019, -1, 60},
        {{"--capture", "c", "--from", "0:50.3", "--to", "1:00"}, 3019, 3600, 60},
        {{"--video", "v.mp4", "--from", "10", "--to", "20", "--fps", "10"}, 101, 200, 10},
        {{"--video", "v.mp4", "--to", "0.05"}, 1, 3, 60},
        {{"--video", "v.mp4", "--from", "50.31"}, 3020, -1, 60},  // between frames: the next one
        // At 30000/1001 frame k shows (k - 1) * 1001 / 30000 s: 10 s lies between frames 300 and 301.
        {{"--capture", "c", "--fps", "30000/1001", "--from", "10"}, 301, -1, {30000, 1001}},
        {{"--capture", "c", "--fps", "29.97"}, 1, -1, {30000, 1001}},
        {{"--capture", "c", "--fps", "24000/1001", "--from", "1001", "--to", "1001.1"}, 24001, 24003, {24000, 1001}},
    };
    // c.args[2] is the third word of each case, used only to label a failure.
    for (const Case& c : cases) {
        ProgramOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << c.args[2] << ": " << error;
        EXPECT_EQ(options.firstFrame, c.first) << c.args[2];
        EXPECT_EQ(options.lastFrame, c.last) << c.args[2];
        EXPECT_TRUE(options.fps == c.fps) << c.args[2];
    }

    // --size with --video sets the video frame and leaves the window size at 0.
    ProgramOptions video;
    std::string error;
    ASSERT_TRUE(parse({"--video", "v.mp4", "--size", "1920x1080", "--quality", "23"}, video, error)) << error;
    EXPECT_EQ(video.videoWidth, 1920);
    EXPECT_EQ(video.videoHeight, 1080);
    EXPECT_EQ(video.windowWidth, 0);
    EXPECT_EQ(video.quality, 23);
    // The container check ignores case (".MKV"), and a lossless video keeps quality at -1.
    ProgramOptions master;
    ASSERT_TRUE(parse({"--video", "v.MKV", "--lossless"}, master, error)) << error;
    EXPECT_TRUE(master.lossless);
    EXPECT_EQ(master.quality, -1);

    // --start is stored as a music time: 50.3 s is 50 × 44100 plus 0.3 × 44100 = 13230 frames at
    // 44100 Hz.
    ProgramOptions live;
    ASSERT_TRUE(parse({"--window", "--start", "50.3"}, live, error)) << error;
    EXPECT_TRUE(live.startGiven);
    EXPECT_EQ(musicFramesBefore(live.start), 50 * 44100 + 13230);
    // frameRateText gives a fractional rate as "num/den" and a whole rate as a plain number.
    EXPECT_EQ(frameRateText(FrameRate{30000, 1001}), "30000/1001");
    EXPECT_EQ(frameRateText(60), "60");
}

}  // namespace
