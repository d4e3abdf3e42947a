// The ordered PNG writer: the files do not depend on the number of encoding threads, equal frames in a
// row reuse one encoding, and every file is the plain single-threaded encoding of its frame.
#include "platform/capture/pngframes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/capture/capture.h"
#include "platform/capture/imagefiles.h"
#include "platform/capture/offline_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64, kHeight = 48;

// Frame k: a pattern that differs from frame to frame, except that frames 3 to 5 are the same picture.
std::vector<std::uint32_t> frame(int k) {
    const int seed = k >= 3 && k <= 5 ? 3 : k;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Runs of equal pixels, as in the show, so both deflate's matches and literals are exercised.
        pixels[i] = i % 5 == 0 ? x & 0xFFFFFFu : pixels[i ? i - 1 : 0];
    }
    return pixels;
}

std::string fileName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%d.png", k);
    return name;
}

TEST(PngFrameWriter, FilesDoNotDependOnTheThreadCount) {
    const testsupport::TempFolder temp("pngframes");
    const fs::path& root = temp.path;
    constexpr int kFrames = 12;
    std::map<std::string, std::uint64_t> reference;
    for (const int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        const fs::path folder = root / std::to_string(threads);
        fs::create_directories(folder);
        PngFrameWriter writer(threads, kWidth, kHeight);
        std::string error;
        for (int k = 1; k <= kFrames; ++k)
            ASSERT_TRUE(writer.add((folder / fileName(k)).string(), frame(k).data(), error)) << error;
        ASSERT_TRUE(writer.finish(error)) << error;
        EXPECT_EQ(writer.written(), kFrames);
        const auto hashes = offline::hashFolder(folder);
        if (reference.empty()) reference = hashes;
        EXPECT_EQ(hashes, reference);
    }
    // Each file is what writePng gives for that frame alone; the repeated frames are equal files.
    for (int k = 1; k <= kFrames; ++k) {
        std::string error;
        const fs::path alone = root / "alone.png";
        ASSERT_TRUE(writePng(alone.string(), frame(k).data(), kWidth, kHeight, error)) << error;
        EXPECT_EQ(offline::hashFile(alone), reference.at(fileName(k))) << k;
    }
    EXPECT_EQ(reference.at("f3.png"), reference.at("f5.png"));
    EXPECT_NE(reference.at("f2.png"), reference.at("f3.png"));
}

TEST(PngFrameWriter, AFailedWriteStopsTheFramesAfterIt) {
    const testsupport::TempFolder temp("pngfail");
    const fs::path& root = temp.path;
    PngFrameWriter writer(2, kWidth, kHeight);
    std::string error;
    bool ok = writer.add((root / "f1.png").string(), frame(1).data(), error);
    ok = ok && writer.add((root / "missing/f2.png").string(), frame(2).data(), error);
    ok = ok && writer.add((root / "f3.png").string(), frame(3).data(), error);
    ok = ok && writer.finish(error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.find((root / "missing/f2.png").string() + ": cannot write: "), 0u) << error;
    EXPECT_EQ(writer.written(), 1);
    EXPECT_TRUE(fs::exists(root / "f1.png"));
    EXPECT_FALSE(fs::exists(root / "f3.png"));
}

// The show's length as the progress line announces it matches the runs: 655 frames at 10 fps (the
// capture test's whole timeline), 3930 at 60.
TEST(ShowFrames, CountsTheCaptureClockToTheEndOfTheSlide) {
    EXPECT_EQ(showFrames(64.0, 10), 655);
    EXPECT_EQ(showFrames(64.0, 60), 3930);
    EXPECT_EQ(showFrames(0.0, 1), 2);  // slide from the first update, 1.5 s at one frame a second
}

}  // namespace
