// Data names resolve to native paths, ignoring letter case where the file system does not.
#include "base/datafiles.h"

#include <gtest/gtest.h>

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

}  // namespace
