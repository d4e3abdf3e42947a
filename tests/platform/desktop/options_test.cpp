// The command line: added options parse strictly, and anything else is refused.
#include "platform/desktop/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string> args, ProgramOptions& options, std::string& error) {
    args.insert(args.begin(), "zemrik");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(Options, NoArgumentsIsTheShowAsSpecified) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error));
    EXPECT_FALSE(options.window);
    EXPECT_TRUE(options.captureFolder.empty());
}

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
    };
    for (const auto& args : bad) {
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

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

}  // namespace
