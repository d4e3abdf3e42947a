// The program as a user runs it: a data file naming a texture with terminal control bytes in its
// name stops the start-up with one line that says where the name came from, and no raw byte of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ProgramMessages, AHostileTextureNameReachesTheTerminalEscapedWithTheFileThatNamedIt) {
    const fs::path pack = ZEMRIK_DATA_DIR;
    if (!fs::exists(pack / "creds.3ds")) GTEST_SKIP() << "no data pack in " << pack;
    const fs::path dir = fs::temp_directory_path() / ("zemrik-messages-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const auto& entry : fs::directory_iterator(pack)) {
        if (entry.path().filename() != "creds.3ds")
            fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
    }
    // Same length, so every chunk length stays right: sets the terminal's title and rings its bell.
    std::string world = readAll(pack / "creds.3ds");
    const std::string name = "zemrik.tga";
    const std::size_t at = world.find(name + '\0');
    ASSERT_NE(at, std::string::npos);
    world.replace(at, name.size(), "\x1B]0;x\x07.tga");
    std::ofstream(dir / "data" / "creds.3ds", std::ios::binary) << world;

    const std::string command = "cd '" + dir.string() +
                                "' && '" ZEMRIK_BINARY
                                "' --capture out --fps 1 --frames none >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readAll(dir / "stderr.txt"),
              "zemrik: data/creds.3ds: material \"zemrik\" names texture \"\\e]0;x\\x07.tga\", which cannot be opened "
              "(data/\\e]0;x\\x07.tga: No such file or directory); fix: zemrik-import PICTURE "
              "'data/\\e]0;x\\x07.tga'\n");
    fs::remove_all(dir);
}

}  // namespace
