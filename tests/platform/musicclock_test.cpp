// The synthetic music clock that the capture, the browser's test mode and the live window's test clock
// all step the show by.
#include "platform/musicclock.h"

#include <gtest/gtest.h>

namespace {

void updates(SyntheticClock& clock, int n) {
    for (int i = 0; i < n; ++i) clock.update();
}

// The one definition every back-end and test reads: 44100 stereo frames of 16 bits a second.
TEST(MusicFormat, ASecondIs176400Bytes) {
    EXPECT_EQ(kSampleRate * kBytesPerFrame, 176400);
    EXPECT_EQ(kMusicBytesPerSecond, 176400.0);
}

TEST(SyntheticClock, CountsFromTheUpdateAtWhichTheMusicStarted) {
    SyntheticClock clock(10);
    updates(clock, 3);
    EXPECT_EQ(clock.frames(), 0);  // nothing plays before play()
    EXPECT_EQ(clock.framesAt(3), 0);
    clock.play();
    EXPECT_EQ(clock.bytes(), 0u);
    updates(clock, 2);
    EXPECT_EQ(clock.updates(), 5);
    EXPECT_EQ(clock.frames(), 2 * 4410);
    EXPECT_EQ(clock.bytes(), 2u * 17640u);
    EXPECT_EQ(clock.framesAt(4), 4410);
}

TEST(SyntheticClock, CarriesTheFractionsOfARateThatIsNoWholeNumber) {
    SyntheticClock clock(FrameRate{30000, 1001});
    clock.play();
    updates(clock, 1);
    EXPECT_EQ(clock.frames(), 1471);  // 44100 * 1001 / 30000 = 1471.47
    updates(clock, 29999);
    EXPECT_EQ(clock.frames(), std::int64_t{44100} * 1001);  // exactly 1001 s after 30000 updates
}

TEST(SyntheticClock, SlidesForOneAndAHalfSecondsFromWhereTheFadeStarted) {
    SyntheticClock clock(10);
    clock.play();
    updates(clock, 4);
    EXPECT_FALSE(clock.sliding());
    clock.startFade();
    EXPECT_EQ(clock.fade().startFrame, 4 * 4410);
    updates(clock, 2);
    clock.startFade();  // a second slide does not restart the first
    EXPECT_EQ(clock.fade().startFrame, 4 * 4410);
    EXPECT_TRUE(clock.sliding());
    updates(clock, 12);  // 1.4 s into the slide
    EXPECT_TRUE(clock.sliding());
    updates(clock, 1);  // 1.5 s: silent
    EXPECT_FALSE(clock.sliding());
}

TEST(SyntheticClock, FreezesAtTheFirstStopOfAClockThatPlayed) {
    SyntheticClock never(60);
    never.stop();  // a clock that never played has nothing to stop
    never.play();
    never.update();
    EXPECT_EQ(never.frames(), 735);

    SyntheticClock clock(60);
    clock.play();
    updates(clock, 2);
    clock.stop();
    updates(clock, 5);
    clock.stop();
    EXPECT_EQ(clock.frames(), 2 * 735);
    EXPECT_EQ(clock.framesAt(7), 7 * 735);  // the stretch of any update stays readable after the stop
}

}  // namespace
