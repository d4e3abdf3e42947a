// Position tracks: interpolation, the loop, the hold after the last key, the backward extension.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "pipeline/keyframe.h"
#include "world/world.h"

namespace {

// Each pair (frame, x) becomes a position key (x, 2x, −x) with extra 0, so checking x and y
// together also checks how the whole key is copied.
KeyTrack trackOf(std::initializer_list<std::pair<int, float>> keys) {
    KeyTrack track;
    track.allocateKeys(KeyChannel::position, static_cast<std::uint32_t>(keys.size()));
    std::uint32_t i = 0;
    for (const auto& [frame, x] : keys) track.setPositionKey(i++, frame, Vec3{x, 2.0f * x, -x}, 0.0f);
    return track;
}

TEST(KeyTrackSample, SingleKeyIgnoresTimeAndFrameCount) {
    const KeyTrack track = trackOf({{7, 3.0f}});
    // A frame count of 0 is included, and with one key it must not matter.
    for (std::uint32_t frameCount : {0u, 1u, 100u}) {
        for (float time : {0.0f, 1.5f, 1000.0f}) {
            const Key* key = track.sample(frameCount, time, 25.0f);
            EXPECT_EQ(key->x, 3.0f);
            EXPECT_EQ(key->y, 6.0f);
            EXPECT_EQ(key->z, -3.0f);
        }
    }
}

// With 20 frames at rate 1, time wraps modulo 20: 25.5 becomes 5.5, which lies halfway between the
// keys 0 and 10 and gives 5.5. Times from 10 up to 19.9 hold the last key.
TEST(KeyTrackSample, InterpolatesLoopsAndHolds) {
    const KeyTrack track = trackOf({{0, 0.0f}, {10, 10.0f}});
    struct Case {
        float time;
        float x;
    };
    // frameCount 20, one frame per second.
    for (const Case& c : {Case{5.5f, 5.5f}, Case{0.0f, 0.0f}, Case{9.75f, 9.75f}, Case{10.0f, 10.0f},
                          Case{15.0f, 10.0f}, Case{19.9f, 10.0f}, Case{20.0f, 0.0f}, Case{25.5f, 5.5f}}) {
        const Key* key = track.sample(20, c.time, 1.0f);
        EXPECT_FLOAT_EQ(key->x, c.x) << "time " << c.time;
        EXPECT_FLOAT_EQ(key->y, 2.0f * c.x) << "time " << c.time;
    }
}

// The 4→8 segment rises by 1 per frame, and it is extended before frame 4. Time 2 gives 0 − 2 =
// −2, and time 0.5 gives −3.5.
TEST(KeyTrackSample, ExtendsTheFirstSegmentBackwards) {
    const KeyTrack track = trackOf({{4, 0.0f}, {8, 4.0f}});
    EXPECT_FLOAT_EQ(track.sample(20, 2.0f, 1.0f)->x, -2.0f);
    EXPECT_FLOAT_EQ(track.sample(20, 0.5f, 1.0f)->x, -3.5f);
}

// A zero-length segment is never divided by. Times before frame 5 give the first key, and times
// from frame 5 on give the second.
TEST(KeyTrackSample, KeysOnOneFrameAreNotInterpolated) {
    const KeyTrack track = trackOf({{5, 1.0f}, {5, 9.0f}});
    EXPECT_EQ(track.sample(20, 2.5f, 1.0f)->x, 1.0f);
    EXPECT_EQ(track.sample(20, 4.9f, 1.0f)->x, 1.0f);
    EXPECT_EQ(track.sample(20, 5.0f, 1.0f)->x, 9.0f);
    EXPECT_EQ(track.sample(20, 12.0f, 1.0f)->x, 9.0f);
}

// At rate 25, 1.02 s is frame 25.5. The fraction is interpolated, giving x = 25.5.
TEST(KeyTrackSample, RateScalesTimeIntoFrames) {
    const KeyTrack track = trackOf({{0, 0.0f}, {100, 100.0f}});
    EXPECT_FLOAT_EQ(track.sample(200, 1.0f, 25.0f)->x, 25.0f);
    EXPECT_FLOAT_EQ(track.sample(200, 1.02f, 25.0f)->x, 25.5f);
}

// Both calls return the same record, so a caller must copy it before sampling again. Its frame and
// extra come back as 0.
TEST(KeyTrackSample, OneResultRecordOverwrittenByEveryCall) {
    const KeyTrack first = trackOf({{0, 1.0f}});
    const KeyTrack second = trackOf({{0, 2.0f}});
    const Key* a = first.sample(10, 0.0f, 25.0f);
    const Key* b = second.sample(10, 0.0f, 25.0f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->x, 2.0f);
    EXPECT_EQ(a->frame, 0);
    EXPECT_EQ(a->extra, 0.0f);
}

// A frame count of 0 turns off the wrap, so time 50 holds the last key instead of looping.
TEST(KeyTrackSample, ZeroFrameCountDoesNotDivide) {
    const KeyTrack track = trackOf({{0, 0.0f}, {10, 10.0f}});
    EXPECT_FLOAT_EQ(track.sample(0, 5.5f, 1.0f)->x, 5.5f);
    EXPECT_FLOAT_EQ(track.sample(0, 50.0f, 1.0f)->x, 10.0f);
}

// The result is the last key whose frame is at most the given frame. Frames before the first key
// clamp to index 0, and frames past the last key give the last index.
TEST(FindKeyIndex, SegmentsAndEnds) {
    const KeyTrack track = trackOf({{2, 0.0f}, {5, 0.0f}, {9, 0.0f}});
    const Key* keys = track.positionKeys.data();
    struct Case {
        std::uint32_t frame, index;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{4, 0}, Case{5, 1}, Case{8, 1}, Case{9, 2}, Case{100, 2}}) {
        EXPECT_EQ(findKeyIndex(keys, 3, c.frame), c.index) << "frame " << c.frame;
    }
}

TEST(FindKeyIndex, FramesCompareUnsigned) {
    // A file frame of 65535 is read as -1, which as an unsigned frame lies after every other one.
    const KeyTrack track = trackOf({{0, 0.0f}, {-1, 0.0f}});
    // 1000000 is still below 0xffffffff, so it stays in the segment starting at key 0.
    EXPECT_EQ(findKeyIndex(track.positionKeys.data(), 2, 1000000u), 0u);
    EXPECT_EQ(findKeyIndex(track.positionKeys.data(), 2, 0xffffffffu), 1u);
}

}  // namespace
