// The intro: picture timing, the overlay switch, the matte blend, and what start-up refuses.
#include "scenes/intro.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenes/blend.h"
#include "scenes/kernels.h"
#include "scenes/scene_data.h"

using namespace scenetest;

namespace {

TEST(Intro, PictureIndexStepsBackwardsTenTimesASecond) {
    struct Case {
        double t;
        int index;
    };
    const Case cases[] = {{0.0, 5},  {0.1, 4},  {0.55, 0}, {0.6, 5}, {1.1, 0},   {1.15, 0},
                          {1.25, 5}, {1.65, 1}, {8.79, 2}, {8.8, 1}, {16.79, 0}, {-0.05, 5}};
    for (const Case& c : cases) EXPECT_EQ(introPictureIndex(c.t), c.index) << c.t;
    // Times that do not occur still pick a picture that exists.
    for (double t : {-0.1, -0.35, -1e9, 1e300, -1e300}) {
        const int index = introPictureIndex(t);
        EXPECT_TRUE(index >= 0 && index <= 5) << t << " gives " << index;
    }
}

// A view pixel after blending: per colour byte m * d / 256 + (255 - m) * s / 256, spare byte kept.
std::uint32_t blended(std::uint32_t d, std::uint32_t s, int m) {
    // The top byte of d is carried over unchanged. With m = 255, a d byte of 255 and an s byte of
    // 0 give 254.
    std::uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t db = (d >> shift) & 0xFF, sb = (s >> shift) & 0xFF;
        out |= (m * db / 256 + (255 - m) * sb / 256) << shift;
    }
    return out;
}

TEST(Intro, BlendOverlayMixesByTheMatteInsideItsRectangleOnly) {
    // Each blend test fills the blend table before blending.
    initBlendTable();
    IntroOverlay overlay;
    overlay.x = 3;
    overlay.y = 2;
    overlay.width = 3;
    overlay.height = 2;
    // Colour and matte are row-major, 3 wide and 2 high.
    overlay.colour = {0x00FFFFFFu, 0x00FF8001u, 0x00102030u, 0x00000000u, 0x00FFFFFFu, 0x00808080u};
    overlay.matte = {255, 0, 128, 255, 0, 64};
    std::vector<std::uint32_t> view(kViewPixels);
    // Neighbouring pixels differ by i % 7, so any stray write shows. The rectangle's top-left is
    // then set to a known value for the hand-worked checks below.
    for (std::size_t i = 0; i < view.size(); ++i) view[i] = 0x00FF8001u + static_cast<std::uint32_t>(i % 7);
    view[2 * kViewWidth + 3] = 0x00FF8001u;
    const std::vector<std::uint32_t> before = view;

    blendOverlay(view.data(), overlay);
    // Matte 255 keeps the picture one step darker: 255 -> 254, 128 -> 127, 1 -> 0.
    EXPECT_EQ(view[2 * kViewWidth + 3], 0x00FE7F00u);
    // Matte 0 shows the colour one step darker.
    EXPECT_EQ(view[2 * kViewWidth + 4], 0x00FE7F00u);
    // Each rectangle pixel is checked and then restored, so the comparison after the loop covers
    // only pixels outside the rectangle.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::size_t at = static_cast<std::size_t>(2 + r) * kViewWidth + 3 + c;
            EXPECT_EQ(view[at], blended(before[at], overlay.colour[r * 3 + c], overlay.matte[r * 3 + c]));
            view[at] = before[at];
        }
    }
    EXPECT_EQ(view, before);  // nothing outside the rectangle changed
}

TEST(Intro, BlendOverlayKeepsTheSpareByteAndDrawsOnlyInsideTheView) {
    initBlendTable();
    IntroOverlay overlay;
    // A 20x10 overlay at (630, 355) runs past both the right and the bottom edge, so only columns
    // 630..639 of rows 355..359 are drawn.
    overlay.x = 630;
    overlay.y = 355;
    overlay.width = 20;
    overlay.height = 10;
    overlay.colour.assign(200, 0x00FFFFFFu);
    overlay.matte.assign(200, 0);
    // The extra 64 pixels after the view must keep their fill.
    std::vector<std::uint32_t> view(kViewPixels + 64, 0x5A000000u);  // room behind the view
    blendOverlay(view.data(), overlay);
    // Matte 0 on white gives 255 * 255 / 256 = 254 per byte, while the spare byte 0x5A stays.
    EXPECT_EQ(view[359 * kViewWidth + 639], 0x5AFEFEFEu);
    EXPECT_EQ(view[355 * kViewWidth + 629], 0x5A000000u);
    for (std::size_t i = kViewPixels; i < view.size(); ++i) ASSERT_EQ(view[i], 0x5A000000u);

    // Overlay columns 0..4 are dropped, so the drawn columns end at 14; column 639 stays 0 because
    // nothing wraps to the previous row.
    overlay.x = -5;  // left of the view: its columns 5 and on land in columns 0 and on
    overlay.y = 0;
    std::fill(view.begin(), view.end(), 0u);
    blendOverlay(view.data(), overlay);
    EXPECT_EQ(view[kViewWidth - 1], 0u);
    EXPECT_EQ(view[14], 0x00FEFEFEu);
    EXPECT_EQ(view[15], 0u);
}

class IntroScene : public ::testing::Test {
protected:
    void SetUp() override {
        writeIntroData(data);
        initBlendTable();
    }
    SceneDataFolder data;
};

// The expected frame, computed from the formulas the data was written from.
std::vector<std::uint32_t> expectedFrame(int picture, int overlay) {
    std::vector<std::uint32_t> view(kViewPixels);
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) view[y * kViewWidth + x] = pack(cyclePixel(picture, x, y));
    }
    for (int r = 0; r < kOverlayHeight[overlay]; ++r) {
        for (int c = 0; c < kOverlayWidth[overlay]; ++c) {
            std::uint32_t& d = view[(kOverlayY[overlay] + r) * kViewWidth + kOverlayX[overlay] + c];
            d = blended(d, pack(overlayPixel(overlay, c, r)), mattePixel(overlay, c, r));
        }
    }
    return view;
}

TEST_F(IntroScene, FramesShowThePictureOfTheirTimeUnderTheOverlayOfTheirTime) {
    ASSERT_TRUE(loadIntro());
    resetIntro();
    EXPECT_EQ(currentIntroPicture(), 0);
    // Overlays are numbered from 1 here, so overlay 1 has the size of entry 0.
    EXPECT_EQ(introOverlay(1).width, kOverlayWidth[0]);
    EXPECT_EQ(introOverlay(2).height, kOverlayHeight[1]);
    struct Case {
        double t;
        int picture, overlay;
    };
    // The active path is restored after the loop. selectKernelPath returns false for paths this
    // machine lacks, and those are skipped.
    const KernelPath best = activeKernelPath();
    for (KernelPath path : {KernelPath::reference, KernelPath::sse2, KernelPath::avx2, KernelPath::wasm}) {
        if (!selectKernelPath(path)) continue;
        for (const Case& c : {Case{1.1, 0, 0}, Case{1.25, 5, 0}, Case{8.79, 2, 0}, Case{8.8, 1, 1}, Case{16.7, 0, 1}}) {
            // A view that starts all ones reveals any pixel the render leaves untouched.
            std::vector<std::uint32_t> view(kViewPixels, 0xFFFFFFFFu);
            renderIntro(view.data(), c.t);
            EXPECT_EQ(currentIntroPicture(), c.picture) << c.t;
            ASSERT_EQ(view, expectedFrame(c.picture, c.overlay)) << kernelPathName(path) << " t = " << c.t;
        }
    }
    selectKernelPath(best);
}

TEST_F(IntroScene, StartUpRefusesFilesItCannotShow) {
    struct Case {
        const char* what;
        std::function<void(SceneDataFolder&)> spoil;
        const char* message;
    };
    const auto rgb = [](int, int) { return Rgb{1, 2, 3}; };
    const auto grey = [](int, int) { return std::uint8_t{9}; };
    // The PCX case's bound is 640 - 160 = 480 wide and 360 - 62 = 298 high.
    const std::vector<Case> cases{
        {"missing cycle picture", [](SceneDataFolder& d) { d.remove("cycle3.pcx"); }, "data/cycle3.pcx: cannot open"},
        {"cycle picture too small", [&](SceneDataFolder& d) { d.write24("cycle2.pcx", 320, 200, rgb); },
         "data/cycle2.pcx: picture is 320x200, expected 640x360"},
        {"cycle picture of 8 bits", [&](SceneDataFolder& d) { d.write8("cycle6.pcx", 640, 360, grey); },
         "data/cycle6.pcx: an 8-bit picture, expected 24 bits; fix: zemrik-import data/cycle6.pcx data/cycle6.pcx"},
        {"matte of 24 bits", [&](SceneDataFolder& d) { d.write24("voorjoua.pcx", 64, 20, rgb); },
         "data/voorjoua.pcx: a 24-bit picture, expected 8 bits"},
        {"matte of another size", [&](SceneDataFolder& d) { d.write8("mervillogoa.pcx", 41, 24, grey); },
         "data/mervillogoa.pcx: matte is 41x24, expected 40x24, the size of mervillogo.pcx"},
        {"overlay below the view",
         [&](SceneDataFolder& d) {
             // 215 rows from row 146 would need 361 rows; 360 - 146 = 214 is the most that fit.
             d.write24("voorjou2.pcx", 64, 215, rgb);
             d.write8("voorjoua.pcx", 64, 215, grey);
         },
         "data/voorjou2.pcx: overlay of 64x215 at (0, 146) reaches outside the 640x360 view, expected at most 640x214"},
        {"not a PCX file",
         [](SceneDataFolder& d) { testsupport::writeBytes(d.file("mervillogo.pcx"), std::string("GIF")); },
         "data/mervillogo.pcx: not a version 5 PCX file, expected a 24-bit PCX picture that fits the view from (160, "
         "62): at most 480x298; fix: zemrik-import PICTURE data/mervillogo.pcx"},
    };
    for (const Case& c : cases) {
        SceneDataFolder spoilt;
        writeIntroData(spoilt);
        c.spoil(spoilt);
        const Result status = loadIntro();
        EXPECT_FALSE(status) << c.what;
        EXPECT_NE(status.text().find(c.message), std::string::npos) << c.what << ": " << status.text();
        // Every refusal must also carry a fix hint.
        EXPECT_NE(status.text().find("; fix: zemrik-import "), std::string::npos) << c.what << ": " << status.text();
    }
}

}  // namespace
