// ./dev run and ./dev capture work in the folder they are started from: its data, its paths.
#include <gtest/gtest.h>

#include "tests/import/program_run.h"

namespace {

using namespace importtest;

TEST(DevScript, CaptureUsesTheDataAndThePathsOfTheFolderItIsStartedFrom) {
    // Only where the program under test is the one ./dev builds, so the script rebuilds nothing.
    const fs::path repository(ZEMRIK_SOURCE_DIR);
    if (fs::path(ZEMRIK_BINARY) != repository / "build" / "zemrik") GTEST_SKIP() << "not the ./dev build";
    Workspace work("dev");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "data", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(
        run(work.path, "convert -size 64x36 xc:'#00ff00' green.png && zemrik-import green.png data/cycle3.pcx", output),
        0)
        << output;
    ASSERT_EQ(
        run(work.path, shellQuoted((repository / "dev").string()) + " capture out --fps 10 --frames 16:16", output), 0)
        << output;
    EXPECT_FALSE(fs::exists(repository / "out"));
    // Frame 16 (1.5 s) shows cycle3.pcx: this folder's green one, not the pack's.
    const auto view = readView(framePath(work.path / "out", 16));
    const auto green = meanColour(view, 20, 20, 200, 120);
    EXPECT_NEAR(green[0], 0, 2);
    EXPECT_NEAR(green[1], 255, 2);
}

}  // namespace
