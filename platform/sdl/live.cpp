// The live back-end assembled: window, audio and the desktop's message box, sharing the notices that
// wait for the window and, in tests, the synthetic clock.
#include "platform/sdl/live.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/audio.h"
#include "platform/sdl/chatter.h"
#include "platform/sdl/errorbox.h"
#include "platform/sdl/testclock.h"

namespace {

class LiveSystem final : public SystemDevice {
public:
    void messageBox(const std::string& text, const std::string& caption) override {
        // The text is on standard error already; the box waits for a click where someone can see it.
        showErrorBox(text, caption);
    }
    std::int64_t counterFrequency() override { return static_cast<std::int64_t>(SDL_GetPerformanceFrequency()); }
};

}  // namespace

struct LiveBackend::State {
    std::vector<std::string> notices;
    TestClock testClock;
    LiveConsole console;
    LiveAudio audio;
    LiveSystem system;

    State(const WindowSettings& settings, bool testing)
        : console(settings, &notices, testing ? &testClock : nullptr),
          audio(&notices, testing ? &testClock : nullptr) {}
};

static TestClock testClockFromEnvironment(bool& testing) {
    TestClock clock;
    testing = parseTestClock(std::getenv("ZEMRIK_TEST_CLOCK"), clock);
    return clock;
}

LiveBackend::LiveBackend(const WindowSettings& settings) {
    SDL_SetMainReady();
    silenceSdlLog();
    bool testing = false;
    const TestClock clock = testClockFromEnvironment(testing);
    state_ = std::make_unique<State>(settings, testing);
    state_->testClock = clock;
}

LiveBackend::~LiveBackend() {
    state_.reset();
    withoutChatter([] { SDL_Quit(); });
}

Devices LiveBackend::devices() {
    return {&state_->console, &state_->audio, &state_->system};
}
