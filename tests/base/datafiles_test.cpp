// Data names resolve to native paths, ignoring letter case where the file system does not.
#include "base/datafiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/data_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(DataPath, BackslashNamesBecomeNativeAndCaseIsIgnored) {
    DataFolder folder("datafiles");
    std::ofstream(folder.path / "data" / "Rule.PCX") << "x";
    EXPECT_EQ(dataPath("data\\rule.pcx"), "data/Rule.PCX");
    EXPECT_EQ(dataPath("data\\missing.pcx"), "data/missing.pcx");
}

TEST(ReadFileBytes, ReportsTheFileAndTheProblem) {
    DataFolder folder("datafiles");
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(readFileBytes("data/none.bin", bytes, error));
    EXPECT_NE(error.find("data/none.bin: cannot open"), std::string::npos);
    std::ofstream(folder.path / "data" / "big.bin") << "0123456789";
    EXPECT_FALSE(readFileBytes("data/big.bin", bytes, error, 4));
    EXPECT_NE(error.find("too large"), std::string::npos);
    ASSERT_TRUE(readFileBytes("data/big.bin", bytes, error));
    EXPECT_EQ(bytes.size(), 10u);
}

// Only regular files are read, without waiting on anything else; the path in the message is escaped.
TEST(ReadFileBytes, RefusesWhatIsNotARegularFileAndEscapesThePath) {
    DataFolder folder("datafiles");
    fs::create_directory(folder.path / "data" / "dir");
    ASSERT_EQ(::mkfifo("data/pipe", 0600), 0);
    const struct {
        const char* path;
        bool opened;
        const char* error;
    } cases[] = {
        {"data/dir", true, "data/dir: not a regular file"},
        {"data/pipe", true, "data/pipe: not a regular file"},
        {"data/\x1B[2J\xC6.bin", false, "data/\\e[2J\\xc6.bin: cannot open: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        FileProblem problem;
        EXPECT_FALSE(readFileBytes(c.path, bytes, problem)) << c.error;
        EXPECT_EQ(problem.opened, c.opened) << c.error;
        std::string error;
        EXPECT_FALSE(readFileBytes(c.path, bytes, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
