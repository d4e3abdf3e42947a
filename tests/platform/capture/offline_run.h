// Runs the program offline in a fresh folder per test: the data pack linked in, the output files and
// standard error read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/files.h"
#include "support/program.h"

namespace offline {

namespace fs = std::filesystem;

using RunResult = testsupport::ProgramResult;

// FNV-1a, 64 bits: enough to tell two files apart.
inline std::uint64_t hashFile(const fs::path& path) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : testsupport::readText(path)) h = (h ^ c) * 1099511628211ull;
    return h;
}

inline std::map<std::string, std::uint64_t> hashFolder(const fs::path& dir) {
    std::map<std::string, std::uint64_t> hashes;
    for (const auto& entry : fs::directory_iterator(dir))
        hashes[entry.path().filename().string()] = hashFile(entry.path());
    return hashes;
}

class OfflineRun : public ::testing::Test {
protected:
    std::optional<testsupport::TempFolder> folder;
    fs::path dir;

    void SetUp() override {
        folder.emplace(::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = folder->path;
    }
    void TearDown() override { folder.reset(); }

    // The generated data pack when it has been built, else the test tune alone; with testTune the
    // pack's other files go with the test tune.
    void provideData(bool testTune = false) {
        const fs::path pack = ZEMRIK_DATA_DIR;
        const fs::path tune = fs::path(ZEMRIK_FIXTURES_DIR) / "audio/tone-44100-stereo.mp3";
        if (!fs::exists(pack / "tune.mp3")) {
            fs::create_directories(dir / "data");
            fs::copy_file(tune, dir / "data/tune.mp3");
        } else if (!testTune) {
            fs::create_directory_symlink(pack, dir / "data");
        } else {
            fs::create_directories(dir / "data");
            for (const auto& entry : fs::directory_iterator(pack)) {
                const std::string name = entry.path().filename().string();
                if (name != "tune.mp3") fs::create_symlink(entry.path(), dir / "data" / name);
            }
            fs::copy_file(tune, dir / "data/tune.mp3");
        }
    }

    // Runs zemrik in the test's folder; `before` is shell text run first in the same shell (limits, env).
    RunResult run(const std::string& args, const std::string& before = "") {
        return testsupport::runShell(before + " " + testsupport::shellQuoted(ZEMRIK_BINARY) + " " + args,
                                     {.folder = dir});
    }
};

}  // namespace offline
