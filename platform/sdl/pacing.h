// Frame pacing for the live window: in step with the display where the renderer's present waits for it
// (vsync), otherwise a wait for the next refresh time, so a fast frame never spins the processor.
#pragma once

// Seconds between refreshes for a display's rate in Hz; an unknown (0) or implausible rate counts as 60.
double refreshPeriod(int refreshRate);

struct FramePacer {
    double period = 1.0 / 60;  // seconds between the display's refreshes
    bool vsync = false;        // the renderer says its present waits for the display
    bool selfPaced = false;    // waiting for refresh times here, vsync or not
    double lastPresent = -1;   // when the previous present returned; -1 before the first
    int checked = 0;           // presents checked in the current block
    int quick = 0;             // of those, the ones that came sooner than a refresh allows
    double due = -1;           // self-paced: when the previous frame was due; -1 until pacing starts
    long missed = 0;           // refreshes that passed with no new frame ready, since the first present
};

// Vsync is checked in blocks of this many presents: where more than half of a block came back sooner
// than 0.8 of a refresh after the one before, vsync is claimed but not happening (a driver setting, a
// compositor that drops it), and the pacer takes over for good. Held-back presents come a refresh or
// more apart, however long each frame took to draw.
constexpr int kVsyncCheckFrames = 60;

// Called right after each present with the time it returned, in seconds on a steady clock. Returns the
// time to wait until before the next frame begins: `now` itself where no wait is due. Self-paced frames
// fall due one refresh after the previous one; a frame that comes late restarts the beat from now rather
// than rushing the next ones to catch up.
// Every refresh a frame comes too late for counts in `missed`: under vsync, each refresh beyond the first
// between two presents (an interval of 2.4 refreshes misses 1, of 2.6 misses 2); self-paced, each
// refresh that passed between the frame's due time plus one refresh and its present.
double paceAfterPresent(FramePacer& pacer, double now);
