// Frame pacing; see pacing.h.
#include "platform/sdl/pacing.h"

#include <algorithm>

double refreshPeriod(int refreshRate) {
    if (refreshRate < 24 || refreshRate > 500) return 1.0 / 60;
    return 1.0 / refreshRate;
}

double paceAfterPresent(FramePacer& pacer, double now) {
    if (pacer.vsync && pacer.quickFrames < kQuickFramesBeforePacing) {
        const bool quick = pacer.lastPresent >= 0 && now - pacer.lastPresent < pacer.period / 2;
        pacer.quickFrames = quick ? pacer.quickFrames + 1 : 0;
        pacer.lastPresent = now;
        if (pacer.quickFrames < kQuickFramesBeforePacing) return now;
    }
    pacer.lastPresent = now;
    pacer.due = pacer.due < 0 ? now : std::max(pacer.due + pacer.period, now);
    return pacer.due;
}
