// Window sizes and picture rectangles for the screens people play on: every window fits, every
// picture keeps 4:3, and sharp scaling is exact wherever a whole multiple fills the output.
#include "platform/sdl/layout.h"

#include <gtest/gtest.h>

namespace {

constexpr PixelSize kPicture{640, 480};

struct ScreenCase {
    PixelSize screen;
    PixelSize window;      // the default window for the whole screen as its usable area
    PixelRect fullScreen;  // the picture's rectangle in full screen
    int multiple;          // sharp's nearest-neighbour multiple in full screen
    bool smoothStep;       // whether sharp needs a linear step for the remainder
};

const ScreenCase kScreens[] = {
    {{1366, 768}, {640, 480}, {171, 0, 1024, 768}, 1, true},
    {{1920, 1080}, {1280, 960}, {240, 0, 1440, 1080}, 2, true},
    {{2560, 1440}, {1920, 1440}, {320, 0, 1920, 1440}, 3, false},
    {{3840, 2160}, {2560, 1920}, {480, 0, 2880, 2160}, 4, true},
    {{1280, 1024}, {1280, 960}, {0, 32, 1280, 960}, 2, false},
    {{800, 600}, {640, 480}, {0, 0, 800, 600}, 1, true},
    {{640, 480}, {640, 480}, {0, 0, 640, 480}, 1, false},
    {{320, 240}, {320, 240}, {0, 0, 320, 240}, 1, true},
    {{1024, 300}, {400, 300}, {312, 0, 400, 300}, 1, true},
};

TEST(Layout, EveryScreenGetsAWindowInsideItAndAFourByThreePicture) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        const PixelSize window = windowSizeFor(c.screen, kPicture);
        EXPECT_EQ(window, c.window);
        EXPECT_LE(window.width, c.screen.width);
        EXPECT_LE(window.height, c.screen.height);
        EXPECT_EQ(window.width * 3, window.height * 4);

        const PixelRect fit = fitPicture(c.screen, kPicture);
        EXPECT_EQ(fit, c.fullScreen);
        EXPECT_LE(std::abs(fit.width * 3 - fit.height * 4), 3);  // 4:3 to the nearest pixel
        // Bars are equal on both sides, give or take the odd pixel.
        EXPECT_LE(std::abs((c.screen.width - fit.x - fit.width) - fit.x), 1);
        EXPECT_LE(std::abs((c.screen.height - fit.y - fit.height) - fit.y), 1);

        const ScalePlan sharp = planScaling(c.screen, kPicture, ScaleMethod::Sharp);
        EXPECT_EQ(sharp.multiple, c.multiple);
        EXPECT_EQ(sharp.smoothStep, c.smoothStep);
        EXPECT_EQ(sharp.target, fit);
        const ScalePlan smooth = planScaling(c.screen, kPicture, ScaleMethod::Smooth);
        EXPECT_EQ(smooth.target, fit);
        EXPECT_EQ(smooth.multiple, 1);
        EXPECT_EQ(smooth.smoothStep, fit.width != 640);
    }
}

TEST(Layout, SharpKeepsTheWholeMultipleWhenOnlyAPixelOrTwoRemain) {
    // A window dragged one pixel past 2x: hard edges with a one-pixel bar, not a softened picture.
    const ScalePlan plan = planScaling({1282, 962}, kPicture, ScaleMethod::Sharp);
    EXPECT_EQ(plan, (ScalePlan{{1, 1, 1280, 960}, 2, false}));
    const ScalePlan wider = planScaling({1290, 967}, kPicture, ScaleMethod::Sharp);
    EXPECT_TRUE(wider.smoothStep);
    EXPECT_EQ(wider.multiple, 2);
}

TEST(Layout, CentringKeepsTheTopLeftCornerOnScreen) {
    EXPECT_EQ(centreIn({0, 0, 1366, 768}, {640, 480}), (PixelRect{363, 144, 640, 480}));
    // A second monitor to the right, with a panel on top.
    EXPECT_EQ(centreIn({1920, 30, 2560, 1410}, {1920, 1440}), (PixelRect{2240, 30, 1920, 1440}));
    EXPECT_EQ(centreIn({0, 0, 800, 600}, {1280, 960}), (PixelRect{0, 0, 1280, 960}));
}

TEST(Layout, DegenerateSizesGiveEmptyOrMinimalRectangles) {
    EXPECT_EQ(fitPicture({0, 768}, kPicture), PixelRect{});
    EXPECT_EQ(fitPicture({-5, -5}, kPicture), PixelRect{});
    EXPECT_EQ(wholeMultiple({639, 4000}, kPicture), 0);
    EXPECT_EQ(windowSizeFor({1, 1}, kPicture), (PixelSize{1, 1}));
    // A one-pixel-high output still gets a picture one pixel high, not zero.
    EXPECT_EQ(fitPicture({4000, 1}, kPicture), (PixelRect{1999, 0, 1, 1}));
    EXPECT_EQ(fitPicture({16384, 16384}, kPicture), (PixelRect{0, 2048, 16384, 12288}));
}

}  // namespace
