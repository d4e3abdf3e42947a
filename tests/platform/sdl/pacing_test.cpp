// Frame pacing: vsync is trusted while it visibly holds frames back; without it every frame waits for
// the next refresh time, and a late frame never makes the following ones rush.
#include "platform/sdl/pacing.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(Pacing, RefreshPeriodFromTheDisplayRate) {
    EXPECT_DOUBLE_EQ(refreshPeriod(60), 1.0 / 60);
    EXPECT_DOUBLE_EQ(refreshPeriod(144), 1.0 / 144);
    for (int unknown : {0, -1, 1, 23, 100000}) EXPECT_DOUBLE_EQ(refreshPeriod(unknown), 1.0 / 60) << unknown;
}

TEST(Pacing, WorkingVsyncIsNeverAddedTo) {
    FramePacer pacer{kPeriod, true};
    double now = 5.0;
    for (int frame = 0; frame < 200; ++frame) {
        EXPECT_EQ(paceAfterPresent(pacer, now), now);
        now += kPeriod * (frame % 3 == 0 ? 0.9 : 1.0);  // presents held back by the display, with jitter
    }
}

TEST(Pacing, ClaimedVsyncThatDoesNotWaitIsReplacedByWaiting) {
    // Frames drawn in 2 ms, and in 12 ms: both faster than the display, whatever the present claims.
    for (const double drawing : {0.002, 0.012}) {
        FramePacer pacer{kPeriod, true};
        double now = 0.0;
        int waited = 0;
        for (int frame = 0; frame < 200; ++frame) {
            const double wake = paceAfterPresent(pacer, now);
            if (wake > now) ++waited;
            now = std::max(wake, now) + drawing;
        }
        EXPECT_TRUE(pacer.selfPaced) << drawing;
        EXPECT_EQ(waited, 200 - kVsyncCheckFrames - 1) << drawing;
        // Once pacing, frames fall due a refresh apart.
        const double first = paceAfterPresent(pacer, now);
        EXPECT_NEAR(paceAfterPresent(pacer, first + drawing), first + kPeriod, 1e-9) << drawing;
    }
}

TEST(Pacing, WithoutVsyncFastFramesWaitForTheNextRefresh) {
    FramePacer pacer{kPeriod, false};
    EXPECT_EQ(paceAfterPresent(pacer, 1.0), 1.0);  // the first frame sets the beat
    EXPECT_NEAR(paceAfterPresent(pacer, 1.003), 1.0 + kPeriod, 1e-12);
    EXPECT_NEAR(paceAfterPresent(pacer, 1.0 + kPeriod + 0.004), 1.0 + 2 * kPeriod, 1e-12);
}

TEST(Pacing, ALateFrameRestartsTheBeatInsteadOfRushing) {
    FramePacer pacer{kPeriod, false};
    paceAfterPresent(pacer, 1.0);
    // A 100 ms frame: no wait now, and the next frame is due a full refresh later, not at once.
    EXPECT_EQ(paceAfterPresent(pacer, 1.1), 1.1);
    EXPECT_NEAR(paceAfterPresent(pacer, 1.101), 1.1 + kPeriod, 1e-12);
}

TEST(Pacing, MissedRefreshesAreCounted) {
    // Self-paced: a frame presented up to one refresh after its due time is in step; later, every
    // further refresh it straddles is one missed.
    struct Late {
        double after;  // seconds from the previous frame's due time to this present
        long missed;
    };
    for (const Late late : {Late{0.5, 0}, Late{0.99, 0}, Late{1.2, 1}, Late{1.99, 1}, Late{2.01, 2}, Late{4.5, 4}}) {
        FramePacer pacer{kPeriod, false};
        const double due = paceAfterPresent(pacer, 1.0);
        paceAfterPresent(pacer, due + late.after * kPeriod);
        EXPECT_EQ(pacer.missed, late.missed) << late.after;
    }
    // Under working vsync: each refresh beyond one between presents.
    for (const Late late : {Late{1.0, 0}, Late{1.4, 0}, Late{1.6, 1}, Late{3.0, 2}}) {
        FramePacer pacer{kPeriod, true};
        paceAfterPresent(pacer, 1.0);
        paceAfterPresent(pacer, 1.0 + late.after * kPeriod);
        EXPECT_EQ(pacer.missed, late.missed) << late.after;
    }
}

}  // namespace
