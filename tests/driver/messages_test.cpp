// The program as a user runs it: a data file naming a texture with terminal control bytes in its
// name stops the start-up with one line that says where the name came from, and no raw byte of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgramMessages, AHostileTextureNameReachesTheTerminalEscapedWithTheFileThatNamedIt) {
    const fs::path pack = ZEMRIK_DATA_DIR;
    if (!fs::exists(pack / "creds.3ds")) GTEST_SKIP() << "no data pack in " << pack;
    const testsupport::TempFolder folder("messages");
    const fs::path& dir = folder.path;
    fs::create_directories(dir / "data");
    for (const auto& entry : fs::directory_iterator(pack)) {
        if (entry.path().filename() != "creds.3ds")
            fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
    }
    // Same length, so every chunk length stays right: sets the terminal's title and rings its bell.
    std::string world = testsupport::readText(pack / "creds.3ds");
    const std::string name = "zemrik.tga";
    const std::size_t at = world.find(name + '\0');
    ASSERT_NE(at, std::string::npos);
    world.replace(at, name.size(), "\x1B]0;x\x07.tga");
    ASSERT_TRUE(testsupport::writeBytes(dir / "data" / "creds.3ds", world));

    const testsupport::ProgramResult run =
        testsupport::runProgram({ZEMRIK_BINARY, "--capture", "out", "--fps", "1", "--frames", "none"}, {.folder = dir});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zemrik: data/creds.3ds: material \"zemrik\" names texture \"\\e]0;x\\x07.tga\", which cannot be opened "
              "(data/\\e]0;x\\x07.tga: No such file or directory); fix: zemrik-import PICTURE "
              "'data/\\e]0;x\\x07.tga'\n");
}

}  // namespace
