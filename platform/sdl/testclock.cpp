// The test-only synthetic clock of the live window; see testclock.h.
#include "platform/sdl/testclock.h"

#include <cstdlib>

bool TestClock::countUpdate() {
    if (holding) return false;
    // Update k shows what was drawn at the time read after update k - 1: holding before counting update
    // FRAME keeps every later frame at the held frame's time.
    if (!released && music.updates() + 1 == holdFrame) {
        holding = true;
        return true;
    }
    music.update();
    return false;
}

void TestClock::release() {
    holding = false;
    released = true;
}

static bool readNumber(const char* text, char end, const char** rest, long& value) {
    char* stop = nullptr;
    value = std::strtol(text, &stop, 10);
    if (stop == text || *stop != end) return false;
    *rest = stop;
    return true;
}

bool parseTestClock(const char* text, TestClock& clock) {
    if (!text) return false;
    long fps = 0, frame = 0;
    const char* rest = nullptr;
    if (!readNumber(text, ':', &rest, fps) || !readNumber(rest + 1, '\0', &rest, frame)) return false;
    if (fps < 1 || fps > 1000 || frame < 1) return false;
    clock = TestClock{};
    clock.fps = static_cast<int>(fps);
    clock.holdFrame = frame;
    clock.music = SyntheticClock(clock.fps);
    return true;
}
