// Frame pacing; see pacing.h.
#include "platform/sdl/pacing.h"

#include <algorithm>
#include <cmath>

double refreshPeriod(int refreshRate) {
    if (refreshRate < 24 || refreshRate > 500) return 1.0 / 60;
    return 1.0 / refreshRate;
}

// Under claimed vsync, each present returns now, with no wait. After every block of
// kVsyncCheckFrames checks, a block with at most half quick presents starts a new block; otherwise
// pacing moves here for good.
double paceAfterPresent(FramePacer& pacer, double now) {
    if (pacer.vsync && !pacer.selfPaced) {
        if (pacer.lastPresent >= 0) {
            pacer.missed += std::max(0L, std::lround((now - pacer.lastPresent) / pacer.period) - 1);
            ++pacer.checked;
            if (now - pacer.lastPresent < pacer.period * 0.8) ++pacer.quick;
        }
        pacer.lastPresent = now;
        if (pacer.checked < kVsyncCheckFrames) return now;
        if (pacer.quick * 2 <= pacer.checked) {
            pacer.checked = pacer.quick = 0;
            return now;
        }
        pacer.selfPaced = true;
    }
    pacer.lastPresent = now;
    if (pacer.due >= 0 && now > pacer.due + pacer.period)
        pacer.missed += static_cast<long>(std::ceil((now - pacer.due) / pacer.period)) - 1;
    // For example, with a period of 0.016, due 1.000 and now 1.050, missed grows by ceil(3.125) -
    // 1 = 3. The next due time is then max(1.016, 1.050) = 1.050.
    pacer.due = pacer.due < 0 ? now : std::max(pacer.due + pacer.period, now);
    return pacer.due;
}
