// The story: greyscale sprites multiplied onto the colour-cycled backdrop, in timed stages.
#include "scenes/story.h"

#include <string>

#include "base/datafiles.h"
#include "scenes/backdrop.h"
#include "scenes/kernels.h"
#include "scenes/picture.h"

static constexpr const char* kBackdropFile = "data\\disco2.pcx";

// A sprite's place comes from the data file table, where the check and the import read it too.
static StorySprite spriteOf(const char* fileName) {
    const DataFileRule rule = pictureRule(fileName, DataKind::Sprite);
    return {fileName, {}, 0, 0, rule.x, rule.y};
}

static std::array<StorySprite, kStorySpriteCount> storySprites{
    spriteOf("data\\toverstok.pcx"), spriteOf("data\\pijl1.pcx"),  spriteOf("data\\bezemride.pcx"),
    spriteOf("data\\pijl2.pcx"),     spriteOf("data\\galg.pcx"),   spriteOf("data\\handweg.pcx"),
    spriteOf("data\\pijl3.pcx"),     spriteOf("data\\guillo.pcx"), spriteOf("data\\reet.pcx"),
    spriteOf("data\\story1.pcx"),    spriteOf("data\\story2.pcx"), spriteOf("data\\story3.pcx"),
    spriteOf("data\\story4.pcx"),    spriteOf("data\\story5.pcx"), spriteOf("data\\story6.pcx"),
};

const std::array<StoryStage, kStoryStageCount> storyStages{{
    {1, {0}, 15.0},
    {2, {0, 9}, 20.7},
    {4, {0, 1, 2, 10}, 24.7},
    {6, {0, 1, 2, 3, 4, 11}, 28.649},
    {2, {5, 12}, 32.58},
    {4, {5, 6, 7, 13}, 36.58},
    {2, {8, 14}, 50.3},
    {0, {}, 100.0},
}};

static std::vector<std::uint8_t> storyBackdrop;  // kViewPixels values once loaded
static int storyStageIndex = 0;

// Everything is decoded into locals first, so a failed load leaves the scene as it was.
Result loadStory() {
    std::array<PcxImage, kStorySpriteCount> images;
    for (int i = 0; i < kStorySpriteCount; ++i) {
        const StorySprite& sprite = storySprites[i];
        Result status = loadPicture(sprite.fileName, DataKind::Sprite, images[i]);
        if (!status) return status;
    }
    std::vector<std::uint8_t> backdrop;
    Result status = loadBackdrop(kBackdropFile, backdrop);
    if (!status) return status;

    for (int i = 0; i < kStorySpriteCount; ++i) {
        StorySprite& sprite = storySprites[i];
        PcxImage& image = images[i];
        image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        sprite.pixels = std::move(image.pixels);
        sprite.width = image.width;
        sprite.height = image.height;
    }
    storyBackdrop = std::move(backdrop);
    return Result::success();
}

const StorySprite& storySprite(int index) {
    return storySprites[static_cast<std::size_t>(index)];
}

void resetStoryStage() {
    storyStageIndex = 0;
}

int currentStoryStage() {
    return storyStageIndex;
}

void multiplySprite(ViewBuffer view, const StorySprite& sprite) {
    const std::size_t count = static_cast<std::size_t>(sprite.width > 0 ? sprite.width : 0) *
                              static_cast<std::size_t>(sprite.height > 0 ? sprite.height : 0);
    ViewClip clip;
    if (sprite.pixels.size() < count || !clipToView(sprite.x, sprite.y, sprite.width, sprite.height, clip)) return;
    activeKernels().multiplyRect(view + clip.top * kViewWidth + clip.left, kViewWidth,
                                 sprite.pixels.data() + clip.sourceOffset, sprite.width, clip.width, clip.height);
}

void drawStorySprites(ViewBuffer view) {
    const StoryStage& stage = storyStages[static_cast<std::size_t>(storyStageIndex)];
    for (int i = 0; i < stage.count; ++i)
        multiplySprite(view, storySprites[static_cast<std::size_t>(stage.sprites[i])]);
}

// The same pixels as drawBackdrop followed by drawStorySprites, drawn one view row at a time so
// that the sprites multiply a row that is still in the cache instead of reading the whole view
// back. Within a row the sprites still go in stage order.
static void drawStoryRows(ViewBuffer view, const StoryStage& stage) {
    const SceneKernels& kernels = activeKernels();
    std::array<ViewClip, 7> clips;
    std::array<const StorySprite*, 7> shown{};
    int count = 0;
    for (int i = 0; i < stage.count; ++i) {
        const StorySprite& sprite = storySprites[static_cast<std::size_t>(stage.sprites[i])];
        const std::size_t size = static_cast<std::size_t>(sprite.width > 0 ? sprite.width : 0) *
                                 static_cast<std::size_t>(sprite.height > 0 ? sprite.height : 0);
        if (sprite.pixels.size() >= size && clipToView(sprite.x, sprite.y, sprite.width, sprite.height, clips[count])) {
            shown[count++] = &sprite;
        }
    }
    for (int row = 0; row < kViewHeight; ++row) {
        std::uint32_t* line = view + row * kViewWidth;
        kernels.fillBackdrop(line, storyBackdrop.data() + row * kViewWidth, kViewWidth, storyShift,
                             storyCycleColours.data());
        for (int i = 0; i < count; ++i) {
            const ViewClip& clip = clips[i];
            if (row < clip.top || row >= clip.top + clip.height) continue;
            const StorySprite& sprite = *shown[i];
            const std::size_t from = clip.sourceOffset + static_cast<std::size_t>(row - clip.top) * sprite.width;
            kernels.multiplyRect(line + clip.left, kViewWidth, sprite.pixels.data() + from, sprite.width, clip.width,
                                 1);
        }
    }
}

void renderStory(ViewBuffer view, MusicClock t) {
    storyShift = colourShift(t, 1.0);
    // One stage per frame at most, and never past the last row.
    if (storyStageIndex + 1 < kStoryStageCount && storyStages[storyStageIndex].endTime <= t) ++storyStageIndex;
    const StoryStage& stage = storyStages[static_cast<std::size_t>(storyStageIndex)];
    if (storyBackdrop.size() == static_cast<std::size_t>(kViewPixels)) {
        drawStoryRows(view, stage);
    } else {
        drawStorySprites(view);
    }
}
