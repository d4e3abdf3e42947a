// Test-only: the live window driven by the capture's synthetic music clock, so that a screenshot of the
// window can be compared exactly with the captured frame of the same music time. Switched on by the
// environment variable ZEMRIK_TEST_CLOCK=FPS:FRAME, which only this back-end reads: the music advances
// 1/FPS second per console update, as in a capture at FPS, no audio device is opened, and from update
// FRAME on the clock stands still, so the window keeps showing the capture's frame FRAME, until the
// window is closed (or the process gets SIGTERM); then the show fades out on the same clock and ends.
#pragma once

#include "platform/musicclock.h"

struct TestClock {
    int fps = 0;           // 0: the real clocks are in use
    long holdFrame = 0;    // the update, counted from 1, whose frame is held
    SyntheticClock music;  // counts the updates that advanced the music
    bool holding = false;
    bool released = false;

    bool active() const { return fps > 0; }
    // Counts one console update; true for the update that first shows the held frame.
    bool countUpdate();
    // Lets the clock run on after the hold.
    void release();
};

// Reads "FPS:FRAME" (FPS 1 to 1000, FRAME from 1); false for anything else, leaving the clock unused.
bool parseTestClock(const char* text, TestClock& clock);
