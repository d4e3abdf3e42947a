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
        {"--fps", "30"},  // only with --capture
    };
    for (const auto& args : bad) {
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
