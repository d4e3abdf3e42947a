// The multiply table, the colour shifts and the backdrop fill.
#include "scenes/blend.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenes/backdrop.h"
#include "scenes/story.h"

namespace {

TEST(BlendTable, EntriesAreTheProductOver256RoundedDown) {
    initBlendTable();
    const BlendTable& t = blendTable();
    // Entries round down, so 255 times 255 gives 254, not 255.
    EXPECT_EQ(t[255 * 256 + 255], 254);
    EXPECT_EQ(t[128 * 256 + 255], 127);
    EXPECT_EQ(t[1 * 256 + 255], 0);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The table is 256 by 256, indexed a * 256 + b, and symmetric in a and b.
            ASSERT_EQ(t[a * 256 + b], a * b / 256) << a << " " << b;
            ASSERT_EQ(t[a * 256 + b], t[b * 256 + a]);
        }
    }
}

TEST(BlendTable, InitResetsTheStoryStageAndShift) {
    storyShift = 5;
    initBlendTable();
    // initBlendTable also puts the story's stage and shift back to zero.
    EXPECT_EQ(storyShift, 0);
    EXPECT_EQ(currentStoryStage(), 0);
}

TEST(ColourShift, TruncatesTowardZeroAndKeepsTheDividendsSign) {
    struct Case {
        double t, k;
        int shift;
    };
    // The expected shifts are t * k truncated toward zero, then taken modulo 8 with the dividend's
    // sign: 50.7 * 16 = 811.2 gives 811 and so 3; -15.9 gives -15 and so -7. Products far out of
    // range, such as 1e300, give 0.
    const Case cases[] = {
        {17.9, 1.0, 1},  {16.9, 1.0, 0},   {0.0, 1.0, 0},     {7.99, 1.0, 7}, {50.5, 16.0, 0},
        {50.7, 16.0, 3}, {-1.5, 1.0, -1},  {-9.0, 1.0, -1},   {-0.5, 1.0, 0}, {-15.9, 1.0, -7},
        {1e300, 1.0, 0}, {-1e300, 1.0, 0}, {0.0625, 16.0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(colourShift(c.t, c.k), c.shift) << c.t << " x " << c.k;
}

TEST(Backdrop, PicksColoursByTheLowThreeBitsPlusTheShift) {
    std::vector<std::uint8_t> picture(kViewPixels, 0);
    picture[1] = 5;
    picture[2] = 2;
    picture[3] = 10;
    picture[4] = 250;
    picture[kViewPixels - 1] = 7;
    // Starting every pixel at 0xFFFFFFFF lets the final loop show that each pixel was overwritten
    // with a top byte of zero.
    std::vector<std::uint32_t> view(kViewPixels, 0xFFFFFFFFu);

    drawBackdrop(view.data(), picture.data(), 0, storyCycleColours);
    EXPECT_EQ(view[0], 0x00D7A2E6u);
    EXPECT_EQ(view[kViewPixels - 1], 0x00D7A2E6u);
    // Values 2, 10 and 250 share their low three bits (2), so with shift 0 they pick the same
    // colour.
    EXPECT_EQ(view[2], view[3]);
    EXPECT_EQ(view[2], view[4]);

    drawBackdrop(view.data(), picture.data(), 3, creditsCycleColours);
    EXPECT_EQ(view[0], 0x00FCF2FDu);
    EXPECT_EQ(view[1], 0x00D7A2E6u);  // (5 + 3) & 7 = 0
    EXPECT_EQ(view[kViewPixels - 2], 0x00FCF2FDu);

    // A negative sum still picks by its value modulo 8: (0 - 3) & 7 = 5, (5 - 7) & 7 = 6.
    drawBackdrop(view.data(), picture.data(), -3, storyCycleColours);
    EXPECT_EQ(view[0], storyCycleColours[5]);
    drawBackdrop(view.data(), picture.data(), -7, storyCycleColours);
    EXPECT_EQ(view[1], storyCycleColours[6]);
    for (std::uint32_t pixel : view) ASSERT_EQ(pixel >> 24, 0u);
}

TEST(Backdrop, LoaderWantsAn8Bit640x360Picture) {
    // Covered with the story's data pack in story_test.cpp; here only the missing file.
    std::vector<std::uint8_t> picture;
    // The loader is expected to fail and name the file in its message.
    const Result status = loadBackdrop("data\\zemrik-no-such-backdrop.pcx", picture);
    EXPECT_FALSE(status);
    EXPECT_NE(status.text().find("zemrik-no-such-backdrop.pcx: cannot open"), std::string::npos) << status.text();
}

}  // namespace
