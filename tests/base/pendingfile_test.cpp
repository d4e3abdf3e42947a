// Files written whole or not at all: the final name only ever holds a complete file.
#include "base/pendingfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

class PendingFileTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder{"pending"};
    fs::path dir = folder.path;
    std::size_t entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(PendingFileTest, CommitReplacesTheTargetAndDiscardLeavesItAlone) {
    const fs::path target = dir / "out.bin";
    std::ofstream(target) << "old";
    {
        PendingFile file;
        std::string error;
        ASSERT_TRUE(file.create(target.string(), error)) << error;
        std::fputs("half", file.stream());
        EXPECT_EQ(pendingTarget(fs::path(file.temporaryPath()).filename().string()), "out.bin");
        EXPECT_EQ(testsupport::readText(target), "old");
    }  // never committed: as if the run stopped here
    EXPECT_EQ(testsupport::readText(target), "old");
    EXPECT_EQ(entries(), 1u);

    std::string error;
    ASSERT_TRUE(writeWholeFile(target.string(), "new", 3, error)) << error;
    EXPECT_EQ(testsupport::readText(target), "new");
    EXPECT_EQ(entries(), 1u);
    // Written and closed by name, as a library that opens its own files does.
    PendingFile named;
    ASSERT_TRUE(named.create(target.string(), error)) << error;
    std::ofstream(named.temporaryPath()) << "by name";
    ASSERT_TRUE(named.commit(error)) << error;
    EXPECT_EQ(testsupport::readText(target), "by name");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(PendingFileTest, FailuresNameTheTargetAndLeaveNothing) {
    std::string error;
    EXPECT_FALSE(writeWholeFile((dir / "no/such/folder/out.bin").string(), "x", 1, error));
    EXPECT_EQ(error, (dir / "no/such/folder/out.bin").string() + ": cannot write: No such file or directory");
    // A folder in the way of the final name: the rename fails and the temporary file goes.
    fs::create_directories(dir / "taken");
    fs::create_directories(dir / "taken/inner");
    EXPECT_FALSE(writeWholeFile((dir / "taken").string(), "x", 1, error));
    EXPECT_EQ(error.find((dir / "taken").string() + ": cannot write: "), 0u) << error;
    EXPECT_EQ(entries(), 1u);
}

// What a killed run left for one target goes; the target itself, other targets' files and look-alikes stay.
TEST_F(PendingFileTest, LeftoversOfATargetAreRemovedAndNothingElse) {
    for (const char* name : {".out.bin.Ab3dE9", ".out.bin.zzzzzz", "out.bin", ".other.bin.Ab3dE9", ".out.bin.a-b.c."})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(removePendingLeftovers((dir / "out.bin").string()), 2);
    EXPECT_EQ(entries(), 3u);
    EXPECT_TRUE(fs::exists(dir / "out.bin"));
    EXPECT_EQ(removePendingLeftovers((dir / "out.bin").string()), 0);
}

TEST(PendingTarget, RecognisesOnlyTemporaryNames) {
    EXPECT_EQ(pendingTarget(".frame-00001.png.Ab3dE9"), "frame-00001.png");
    EXPECT_EQ(pendingTarget(".a.XXXXXX"), "a");
    EXPECT_EQ(pendingTarget("frame-00001.png"), "");
    EXPECT_EQ(pendingTarget(".hidden"), "");
    EXPECT_EQ(pendingTarget("..XXXXXX"), "");
    EXPECT_EQ(pendingTarget(".clip.mkv.bak-01"), "");  // not the letters create() draws from
}

}  // namespace
