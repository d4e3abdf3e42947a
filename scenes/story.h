// The story: greyscale sprites multiplied onto the colour-cycled backdrop, in timed stages.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/problem.h"
#include "base/view.h"

Result loadStory();
void renderStory(ViewBuffer view, MusicClock t);

// One row of the sprite table: a fixed file and position, pixels filled at start-up.
struct StorySprite {
    const char* fileName;
    std::vector<std::uint8_t> pixels;  // width * height grey values (the palette is not used)
    int width = 0, height = 0;
    int x = 0, y = 0;  // view position of the top-left pixel
};
constexpr int kStorySpriteCount = 15;

// One row of the stage table: the sprites drawn, in order, until the music time reaches endTime.
struct StoryStage {
    int count;
    std::array<int, 7> sprites;  // sprite table indices; the first count are drawn
    double endTime;              // seconds of music time
};
constexpr int kStoryStageCount = 8;
extern const std::array<StoryStage, kStoryStageCount> storyStages;

const StorySprite& storySprite(int index);

// Draws the current stage's sprites: each colour byte d under a sprite becomes T[g * 256 + d],
// T the BlendTable and g the sprite's grey value; later sprites multiply over earlier ones.
void drawStorySprites(ViewBuffer view);
// Multiplies one sprite onto the view; only its part inside the view is drawn.
void multiplySprite(ViewBuffer view, const StorySprite& sprite);

// Back to stage 0 (done by initBlendTable at start-up).
void resetStoryStage();
// The stage the last renderStory drew; it only moves forward, one stage per frame at most.
int currentStoryStage();
