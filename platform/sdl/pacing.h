// Frame pacing for the live window: in step with the display where the renderer's present waits for it
// (vsync), otherwise a wait for the next refresh time, so a fast frame never spins the processor.
#pragma once

// Seconds between refreshes for a display's rate in Hz; an unknown (0) or implausible rate counts as 60.
double refreshPeriod(int refreshRate);

struct FramePacer {
    double period = 1.0 / 60;  // seconds between the display's refreshes
    bool vsync = false;        // the renderer says its present waits for the display
    double lastPresent = -1;   // when the previous present returned; -1 before the first
    int quickFrames = 0;       // presents in a row that came back sooner than a refresh allows
    double due = -1;           // self-paced: when the previous frame was due; -1 until pacing starts
};

// Presents this many times in a row at under half a refresh apart mean vsync is claimed but not
// happening (a driver setting, a compositor that drops it), and the pacer takes over for good.
constexpr int kQuickFramesBeforePacing = 30;

// Called right after each present with the time it returned, in seconds on a steady clock. Returns the
// time to wait until before the next frame begins: `now` itself where no wait is due. Self-paced frames
// fall due one refresh after the previous one; a frame that comes late restarts the beat from now rather
// than rushing the next ones to catch up.
double paceAfterPresent(FramePacer& pacer, double now);
