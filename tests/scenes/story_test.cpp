// The story: stage advance, the sprite multiply, whole frames, and what start-up refuses.
#include "scenes/story.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenes/backdrop.h"
#include "scenes/blend.h"
#include "scenes/kernels.h"
#include "scenes/scene_data.h"

using namespace scenetest;

namespace {

// The 2x2 sprite with greys {255, 0, 128, 1} lands at (4, 1), as the checks show. The 0x33 top
// byte of every view pixel tests that the multiply leaves that byte alone.
TEST(Story, MultiplySpriteDarkensByTheGreyValueAndKeepsTheSpareByte) {
    initBlendTable();
    StorySprite sprite{nullptr, {255, 0, 128, 1}, 2, 2, 4, 1};
    std::vector<std::uint32_t> view(kViewPixels, 0x33FFFFFFu);
    // One pixel with three different channel values lets the 128 grey show its rounding:
    // 255*128/256 = 127, 128*128/256 = 64 and 1*128/256 = 0.
    view[2 * kViewWidth + 4] = 0x33FF8001u;
    multiplySprite(view.data(), sprite);
    EXPECT_EQ(view[1 * kViewWidth + 4], 0x33FEFEFEu);  // 255 over 255 gives 254
    EXPECT_EQ(view[1 * kViewWidth + 5], 0x33000000u);  // 0 gives black
    EXPECT_EQ(view[2 * kViewWidth + 4], 0x337F4000u);  // 128: 255 -> 127, 128 -> 64, 1 -> 0
    EXPECT_EQ(view[2 * kViewWidth + 5], 0x33000000u);  // 1 * 255 / 256 = 0
    // The neighbours just left of and just below the sprite stay white, so nothing outside the 2x2
    // is touched.
    EXPECT_EQ(view[1 * kViewWidth + 3], 0x33FFFFFFu);
    EXPECT_EQ(view[3 * kViewWidth + 4], 0x33FFFFFFu);

    // Partly outside the view: only the part inside is drawn.
    StorySprite edge{nullptr, std::vector<std::uint8_t>(40, 0), 8, 5, 636, 358};
    // The 64 extra pixels follow the view. On the last row, a write of the sprite's columns 640 to
    // 643 would land in them, and the loop below catches it.
    std::vector<std::uint32_t> padded(kViewPixels + 64, 0x00FFFFFFu);
    multiplySprite(padded.data(), edge);
    // The bottom-right view pixel lies inside the sprite, whose grey 0 turns it black.
    EXPECT_EQ(padded[359 * kViewWidth + 639], 0u);
    // Column 635 is just left of the sprite's x of 636, so it stays white.
    EXPECT_EQ(padded[358 * kViewWidth + 635], 0x00FFFFFFu);
    for (std::size_t i = kViewPixels; i < padded.size(); ++i) ASSERT_EQ(padded[i], 0x00FFFFFFu);
}

TEST(Story, StagesAdvanceOnePerFrameAndStopAtTheLast) {
    initBlendTable();
    std::vector<std::uint32_t> view(kViewPixels);
    // The first story frame leaves stage 0, which ended at 15.0 before the story began.
    renderStory(view.data(), 16.9);
    EXPECT_EQ(currentStoryStage(), 1);
    // The colour step moves from 0 at 16.9 to 1 at 17.9.
    EXPECT_EQ(storyShift, 0);
    renderStory(view.data(), 17.9);
    EXPECT_EQ(storyShift, 1);
    // A jump over two end times (20.7 and 24.7) catches up one stage per frame.
    renderStory(view.data(), 24.7);
    EXPECT_EQ(currentStoryStage(), 2);
    renderStory(view.data(), 24.7);
    EXPECT_EQ(currentStoryStage(), 3);
    renderStory(view.data(), 24.7);
    // Stage 3 ends at 28.649, so repeating 24.7 holds it there.
    EXPECT_EQ(currentStoryStage(), 3);
    // Just under the end time the stage holds; exactly at 28.649 it advances. An end time counts
    // as reached on equality.
    renderStory(view.data(), 28.648999);
    EXPECT_EQ(currentStoryStage(), 3);
    renderStory(view.data(), 28.649);
    EXPECT_EQ(currentStoryStage(), 4);
    // Many frames far past every end time walk the stage to the last one, where it stays.
    for (int frame = 0; frame < 20; ++frame) renderStory(view.data(), 250.0);
    EXPECT_EQ(currentStoryStage(), kStoryStageCount - 1);
}

// Checks that each stage has 0 to 7 sprites, that every index is below kStorySpriteCount, and that
// end times rise strictly from above 0. Stage 3's exact end ties the table to the boundary checked
// in the test above.
TEST(Story, StageTableHoldsCountsAndIndicesThatExist) {
    double previousEnd = 0.0;
    for (const StoryStage& stage : storyStages) {
        ASSERT_GE(stage.count, 0);
        ASSERT_LE(stage.count, 7);
        for (int i = 0; i < stage.count; ++i) {
            ASSERT_GE(stage.sprites[i], 0);
            ASSERT_LT(stage.sprites[i], kStorySpriteCount);
        }
        EXPECT_GT(stage.endTime, previousEnd);
        previousEnd = stage.endTime;
    }
    EXPECT_EQ(storyStages[3].endTime, 28.649);
}

// The `data` member is built before SetUp runs, so the working directory is already the fresh
// folder when the files are written.
class StoryScene : public ::testing::Test {
protected:
    void SetUp() override {
        writeStoryData(data);
        initBlendTable();
    }
    SceneDataFolder data;
};

// The expected frame at stage `stage` and colour step `shift`, from the formulas of the data.
std::vector<std::uint32_t> expectedFrame(int shift, const std::vector<int>& sprites) {
    std::vector<std::uint32_t> view(kViewPixels);
    for (int y = 0; y < kViewHeight; ++y) {
        for (int x = 0; x < kViewWidth; ++x) {
            view[y * kViewWidth + x] = storyCycleColours[(backdropPixel(x, y) + shift) & 7];
        }
    }
    for (int i : sprites) {
        const StorySprite& sprite = storySprite(i);
        for (int r = 0; r < spriteHeight(i); ++r) {
            for (int c = 0; c < spriteWidth(i); ++c) {
                // No clipping happens here, so the cases name only sprites that lie wholly inside
                // the view.
                std::uint32_t& d = view[(sprite.y + r) * kViewWidth + sprite.x + c];
                const std::uint32_t g = spritePixel(i, c, r);
                d = (g * ((d >> 16) & 0xFF) / 256) << 16 | (g * ((d >> 8) & 0xFF) / 256) << 8 | g * (d & 0xFF) / 256;
            }
        }
    }
    return view;
}

TEST_F(StoryScene, FramesShowTheBackdropStepAndTheStagesSprites) {
    ASSERT_TRUE(loadStory());
    // The sizes loaded from the files must match the formulas that wrote them.
    EXPECT_EQ(storySprite(9).width, spriteWidth(9));
    EXPECT_EQ(storySprite(14).height, spriteHeight(14));
    struct Case {
        double t;
        int stage, shift;
        std::vector<int> sprites;
    };
    // Each case gives a time, the stage expected after that frame, the backdrop step and the
    // sprites on screen in the order expectedFrame multiplies them. The cases run in order, since
    // each frame advances at most one stage.
    const std::vector<Case> cases{
        {16.9, 1, 0, {0, 9}},    {21.0, 2, 5, {0, 1, 2, 10}}, {25.3, 3, 1, {0, 1, 2, 3, 4, 11}},
        {28.649, 4, 4, {5, 12}}, {33.0, 5, 1, {5, 6, 7, 13}}, {37.5, 6, 5, {8, 14}},
        {50.3, 7, 2, {}},
    };
    // The path in use before the test, put back at the end so later tests run on it.
    const KernelPath best = activeKernelPath();
    for (KernelPath path : {KernelPath::reference, KernelPath::sse2, KernelPath::avx2, KernelPath::wasm}) {
        // Paths that cannot be selected on this machine are skipped.
        if (!selectKernelPath(path)) continue;
        // Each path starts again from the first stage, so the same cases apply to every path.
        resetStoryStage();
        for (const Case& c : cases) {
            // Every byte starts at 0xFF, while expected pixels have a zero top byte, so any pixel
            // renderStory leaves unwritten shows as a mismatch.
            std::vector<std::uint32_t> view(kViewPixels, 0xFFFFFFFFu);
            renderStory(view.data(), c.t);
            ASSERT_EQ(currentStoryStage(), c.stage) << c.t;
            ASSERT_EQ(view, expectedFrame(c.shift, c.sprites)) << kernelPathName(path) << " t = " << c.t;
        }
    }
    selectKernelPath(best);
}

TEST_F(StoryScene, StartUpRefusesFilesItCannotShow) {
    struct Case {
        const char* what;
        std::function<void(SceneDataFolder&)> spoil;
        const char* message;
    };
    const auto grey = [](int, int) { return std::uint8_t{9}; };
    const auto rgb = [](int, int) { return Rgb{1, 2, 3}; };
    // Each case spoils one file of a complete data set and names a piece of the refusal message.
    const std::vector<Case> cases{
        {"missing sprite", [](SceneDataFolder& d) { d.remove("galg.pcx"); }, "data/galg.pcx: cannot open"},
        {"sprite of 24 bits", [&](SceneDataFolder& d) { d.write24("pijl2.pcx", 4, 4, rgb); },
         "data/pijl2.pcx: a 24-bit picture, expected 8 bits"},
        {"sprite past the right edge", [&](SceneDataFolder& d) { d.write8("galg.pcx", 141, 10, grey); },
         "data/galg.pcx: sprite of 141x10 at (500, 150) reaches outside the 640x360 view, expected at most 140x210 "
         "from there; fix: zemrik-import data/galg.pcx data/galg.pcx"},
        {"sprite past the bottom", [&](SceneDataFolder& d) { d.write8("story3.pcx", 10, 81, grey); },
         "data/story3.pcx: sprite of 10x81 at (100, 280) reaches outside the 640x360 view"},
        {"missing backdrop", [](SceneDataFolder& d) { d.remove("disco2.pcx"); }, "data/disco2.pcx: cannot open"},
        {"backdrop too small", [&](SceneDataFolder& d) { d.write8("disco2.pcx", 640, 359, grey); },
         "data/disco2.pcx: backdrop is 640x359, expected 640x360"},
        {"backdrop of 24 bits", [&](SceneDataFolder& d) { d.write24("disco2.pcx", 640, 360, rgb); },
         "data/disco2.pcx: a 24-bit picture, expected 8 bits"},
    };
    for (const Case& c : cases) {
        // A fresh data set for each case, so one spoilt file does not carry into the next. While
        // `spoilt` lives, the working directory is its folder, so loadStory runs there.
        SceneDataFolder spoilt;
        writeStoryData(spoilt);
        c.spoil(spoilt);
        const Result status = loadStory();
        EXPECT_FALSE(status) << c.what;
        // Matched as a substring, so text around the expected message is allowed.
        EXPECT_NE(status.text().find(c.message), std::string::npos) << c.what << ": " << status.text();
        // Every refusal, whatever its kind, must also carry the import hint.
        EXPECT_NE(status.text().find("; fix: zemrik-import "), std::string::npos) << c.what << ": " << status.text();
    }
}

}  // namespace
