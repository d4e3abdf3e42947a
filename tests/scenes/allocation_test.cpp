// The 2D scenes allocate nothing per frame.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/allocation_counter.h"
#include "scenes/blend.h"
#include "scenes/intro.h"
#include "scenes/scene_data.h"
#include "scenes/story.h"

namespace {

TEST(SceneFrames, AllocateNothing) {
    // The data is written and loaded, and the view buffer allocated, before the counter exists, so
    // only allocations made by the render calls are counted.
    scenetest::SceneDataFolder data;
    scenetest::writeIntroData(data);
    scenetest::writeStoryData(data);
    ASSERT_TRUE(loadIntro());
    ASSERT_TRUE(loadStory());
    resetIntro();
    initBlendTable();
    std::vector<std::uint32_t> view(kViewPixels);

    AllocationCounter counter;
    // The 400 frames step the time from 1.1 to just under 16.7, and the story's then from 16.8 to
    // just under 50.3.
    for (int frame = 0; frame < 400; ++frame) renderIntro(view.data(), 1.1 + frame * (15.6 / 400));
    for (int frame = 0; frame < 400; ++frame) renderStory(view.data(), 16.8 + frame * (33.5 / 400));
    EXPECT_EQ(counter.count(), 0u);
}

TEST(AllocationCounter, SeesAllocations) {
    AllocationCounter counter;
    auto* p = new std::vector<int>(100);
    // At least two: one for the vector object, one for its 100 ints.
    EXPECT_GE(counter.count(), 2u);
    delete p;
}

}  // namespace
