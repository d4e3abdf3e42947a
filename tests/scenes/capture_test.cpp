// End to end: the program captures frames of the intro and the story from the data pack, and
// their pixels match values computed here from the decoded pictures with plain arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/view.h"
#include "image/pcx.h"
#include "support/files.h"
#include "support/png.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

// Frame rate passed to the program with --fps and used by frameTime, so a captured frame number
// and the music time computed here refer to the same instant.
constexpr int kFps = 10;
// Expected views are indexed row * kWidth + column, the layout frameView returns.
constexpr int kWidth = 640, kHeight = 360;  // the view inside the 640x480 frame

// Music time of captured frame k (from 1): the position grows by 176400 / fps bytes a frame.
double frameTime(int k) {
    // The bytes per frame are divided by kFps in integer arithmetic before the cast, so any
    // remainder is dropped. Frame 1 is time 0, and frame k is k - 1 frames' worth of bytes
    // converted to seconds.
    return static_cast<double>((k - 1) * (kSampleRate * kBytesPerFrame / kFps)) / kMusicBytesPerSecond;
}

// A decoded picture in which rgb holds 3 bytes a pixel for 24-bit files and values holds one byte
// a pixel otherwise; the other vector stays empty.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;     // 24-bit pictures
    std::vector<std::uint8_t> values;  // 8-bit pictures: palette indices, palette dropped
};

// A failed load records a non-fatal failure and still returns what the image holds, so the test
// goes on and fails later on its pixels.
Picture load(const std::string& name) {
    PcxImage image;
    std::string error;
    EXPECT_TRUE(loadPcx((fs::path(ZEMRIK_DATA_DIR) / name).string(), image).report(error)) << error;
    Picture p{image.width, image.height, {}, {}};
    // For 8-bit files only the first width * height bytes are kept, so values indexes exactly one
    // byte a pixel; pixels must hold at least that many.
    if (image.bits == 24) {
        p.rgb = image.pixels;
    } else {
        p.values.assign(image.pixels.begin(), image.pixels.begin() + image.width * image.height);
    }
    return p;
}

// Skips unless the data pack and a program with --capture are present, then runs each capture in a
// temporary folder that reaches the pack through a link named data.
class SceneCapture : public ::testing::Test {
protected:
    void SetUp() override {
        // Only these files are checked; the tests load further files from the pack without
        // checking them first.
        for (const char* name :
             {"tune.mp3", "cycle1.pcx", "mervillogoa.pcx", "disco2.pcx", "story6.pcx", "rule.pcx", "creds.3ds"}) {
            // GTEST_SKIP returns from SetUp, and the test body then does not run.
            if (!fs::exists(fs::path(ZEMRIK_DATA_DIR) / name)) GTEST_SKIP() << "no data pack in " ZEMRIK_DATA_DIR;
        }
        const testsupport::ProgramResult help = testsupport::runProgram({ZEMRIK_BINARY, "--help"});
        // The help text may arrive on either stream, so both are searched.
        if ((help.out + help.err).find("--capture") == std::string::npos) {
            GTEST_SKIP() << "the program has no --capture";
        }
        // captureFrame runs the program with this folder as its folder, and the program reaches
        // the pack through this link.
        fs::create_directory_symlink(ZEMRIK_DATA_DIR, folder / "data");
    }

    // Captures frame k and returns its view rows as 0x00RRGGBB pixels.
    std::vector<std::uint32_t> captureFrame(int k) {
        // A range of "k:k" captures the single frame k.
        const std::string frames = std::to_string(k) + ":" + std::to_string(k);
        const testsupport::ProgramResult run = testsupport::runProgram(
            {ZEMRIK_BINARY, "--capture", "out", "--fps", std::to_string(kFps), "--frames", frames}, {.folder = folder});
        // The status is checked with EXPECT, so the PNG is still read and a failure there shows
        // too.
        EXPECT_EQ(run.status, 0) << "frames " << frames << ": " << run.err;
        const fs::path png = folder / "out" / testsupport::frameName(k);
        const testsupport::RgbImage image = testsupport::readPng(png);
        EXPECT_TRUE(image.ok()) << image.error;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        // The file is deleted once read; only the copy in memory is returned.
        fs::remove(png);
        return testsupport::frameView(image);
    }

    // temp is declared before folder, so it is built first and folder can copy its path.
    testsupport::TempFolder temp{"capture"};
    fs::path folder = temp.path;
};

// Packs pixel i of a 24-bit picture as 0x00RRGGBB; for example, bytes 0x12, 0x34, 0x56 give
// 0x123456. p must have rgb filled.
std::uint32_t rgbAt(const Picture& p, int i) {
    return static_cast<std::uint32_t>(p.rgb[i * 3]) << 16 | p.rgb[i * 3 + 1] << 8 | p.rgb[i * 3 + 2];
}

// Per colour byte: weight * under / 256 + (255 - weight) * over / 256, each rounded down.
std::uint32_t mix(std::uint32_t under, std::uint32_t over, unsigned weight) {
    // Weight 255 on an under byte of 255 gives 254 and drops the over byte, so a full weight
    // leaves the under colour one step darker. Weight 128 with under 100 and over 200 gives 50 +
    // 99 = 149. The top byte stays 0 because the shifts stop at 16.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (weight * ((under >> shift) & 0xFF) / 256 + (255 - weight) * ((over >> shift) & 0xFF) / 256) << shift;
    }
    return out;
}

// Stops after five mismatches to keep the output short. A size mismatch returns at once, and
// positions are printed as x = i % kWidth, y = i / kWidth.
void expectSameView(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected, int k) {
    ASSERT_EQ(got.size(), expected.size()) << "frame " << k;
    int wrong = 0;
    for (std::size_t i = 0; i < got.size() && wrong < 5; ++i) {
        if (got[i] != expected[i]) {
            ++wrong;
            ADD_FAILURE() << "frame " << k << " pixel (" << i % kWidth << ", " << i / kWidth << "): " << std::hex
                          << got[i] << " instead of " << expected[i];
        }
    }
}

TEST_F(SceneCapture, IntroFramesShowTheirPictureUnderTheirOverlay) {
    Picture cycles[6];
    for (int i = 0; i < 6; ++i) cycles[i] = load("cycle" + std::to_string(i + 1) + ".pcx");
    const Picture colours[2] = {load("voorjou2.pcx"), load("mervillogo.pcx")};
    const Picture mattes[2] = {load("voorjoua.pcx"), load("mervillogoa.pcx")};
    // Top-left corner of each overlay in the view.
    const int overlayX[2] = {0, 160}, overlayY[2] = {146, 62};

    // t = 1.1 shows picture 0 under the first overlay; 8.7 and 8.8 straddle the logo's start.
    struct Case {
        int frame, picture, overlay;
    };
    // Checking the chosen picture and overlay against frameTime first means a change to kFps or to
    // the timing fails here, before any capture runs.
    for (const Case c : {Case{12, 0, 0}, Case{88, 2, 0}, Case{89, 1, 1}, Case{150, 0, 1}}) {
        const double t = frameTime(c.frame);
        // Picture = 5 - (tenths of a second mod 6). For example, t = 1.1 gives trunc(11) % 6 = 5,
        // and 5 - 5 = 0.
        ASSERT_EQ(5 - static_cast<int>(std::trunc(t * 10)) % 6, c.picture) << t;
        ASSERT_EQ(t < 8.8 ? 0 : 1, c.overlay) << t;
        std::vector<std::uint32_t> expected(kWidth * kHeight);
        // The cycle picture fills the whole view, so it is read as 640x360 in row order.
        for (int i = 0; i < kWidth * kHeight; ++i) expected[i] = rgbAt(cycles[c.picture], i);
        const Picture& colour = colours[c.overlay];
        const Picture& matte = mattes[c.overlay];
        // Matte index k also indexes the colour picture, so the two must have the same size. The
        // matte weights the picture underneath, and 255 minus the matte weights the overlay
        // colour.
        for (int r = 0; r < matte.height; ++r) {
            for (int col = 0; col < matte.width; ++col) {
                const int k = r * matte.width + col;
                std::uint32_t& d = expected[(overlayY[c.overlay] + r) * kWidth + overlayX[c.overlay] + col];
                d = mix(d, rgbAt(colour, k), matte.values[k]);
            }
        }
        expectSameView(captureFrame(c.frame), expected, c.frame);
    }
}

TEST_F(SceneCapture, StoryFramesShowTheirStageOverTheCycledBackdrop) {
    const char* files[15] = {"toverstok", "pijl1",  "bezemride", "pijl2",  "galg",   "handweg", "pijl3", "guillo",
                             "reet",      "story1", "story2",    "story3", "story4", "story5",  "story6"};
    const int xs[15] = {20, 200, 300, 450, 500, 400, 250, 20, 178, 20, 220, 100, 250, 200, 250};
    const int ys[15] = {20, 60, 20, 160, 150, 20, 80, 150, 30, 180, 180, 280, 230, 280, 20};
    // Sprite indices each stage shows; stage 7 is empty and shows the backdrop alone.
    const std::vector<std::vector<int>> stages{{0},     {0, 9},        {0, 1, 2, 10}, {0, 1, 2, 3, 4, 11},
                                               {5, 12}, {5, 6, 7, 13}, {8, 14},       {}};
    // Stage s ends at music time stageEnds[s]. The guard below stops at stage 7, so the final
    // 100.0 never ends a stage.
    const double stageEnds[8] = {15.0, 20.7, 24.7, 28.649, 32.58, 36.58, 50.3, 100.0};
    const std::uint32_t ramp[8] = {0xD7A2E6, 0xEACCF3, 0xF6E6F8, 0xFCF2FD, 0xFCF2FD, 0xF6E6F8, 0xEACCF3, 0xD7A2E6};
    Picture sprites[15];
    for (int i = 0; i < 15; ++i) sprites[i] = load(std::string(files[i]) + ".pcx");
    const Picture backdrop = load("disco2.pcx");

    // The story takes over from the frame whose time reaches 16.8 s and moves at most one stage
    // a frame, so each frame's stage is found by replaying the frames before it.
    int first = 1;
    while (frameTime(first) < 16.8) ++first;
    for (const int frame : {first + 1, 181, 301, 451}) {
        int stage = 0;
        // Stage 0 ends at 15.0, before 16.8, so the first story frame already moves to stage 1.
        // Because a frame advances at most one stage, a frame can lag behind several passed ends.
        for (int k = first; k <= frame; ++k) {
            if (stage < 7 && stageEnds[stage] <= frameTime(k)) ++stage;
        }
        // Whole seconds mod 8; for example, t = 18.0 gives 2.
        const int shift = static_cast<int>(std::trunc(frameTime(frame))) % 8;
        std::vector<std::uint32_t> expected(kWidth * kHeight);
        // The low three bits of the backdrop value plus the shift pick a ramp colour; for example,
        // value 13 with shift 2 gives 15 & 7 = 7. The backdrop must be 8-bit and 640x360.
        for (int i = 0; i < kWidth * kHeight; ++i) expected[i] = ramp[(backdrop.values[i] + shift) & 7];
        for (int s : stages[stage]) {
            for (int r = 0; r < sprites[s].height; ++r) {
                for (int c = 0; c < sprites[s].width; ++c) {
                    std::uint32_t& d = expected[(ys[s] + r) * kWidth + xs[s] + c];
                    // With over 0 each byte becomes g * d / 256; for example, sprite value 128 on
                    // byte 200 gives 100, and value 0 gives black.
                    d = mix(d, 0, sprites[s].values[r * sprites[s].width + c]);  // weight g on d, nothing else
                }
            }
        }
        expectSameView(captureFrame(frame), expected, frame);
    }
}

}  // namespace
