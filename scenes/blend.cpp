// The multiply table of the 2D scenes.
#include "scenes/blend.h"

#include "scenes/backdrop.h"
#include "scenes/story.h"

static BlendTable table;

void initBlendTable() {
    resetStoryStage();
    storyShift = 0;
    for (int a = 0; a < 256; ++a) {
        // a and b stay below 256, so a * b is at most 65025 and a * b / 256 at most 254, which
        // fits the byte.
        for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<std::uint8_t>(a * b / 256);
    }
}

const BlendTable& blendTable() {
    return table;
}
