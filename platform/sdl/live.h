// The live back-end: the show in an SDL2 window with keys, and the music on an SDL2 audio device.
// Its parts: window.h (window, scaling, pacing, keys) with framebuffer.h and enlarge.h (its software
// drawing), audio.h (the music), layout.h and pacing.h (the arithmetic behind them), errorbox.h (the
// message box), chatter.h (third-party output kept off standard error), testclock.h (the tests' clock).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/sdl/window.h"

// Sharp unless the user asks for smooth: the show's hard pixel edges stay crisp wherever a whole
// multiple fits (1080p, 1440p, 4K, a default window), where smooth blurs them; below 2x (1366x768) the
// two are the same.
constexpr ScaleMethod kDefaultScaleMethod = ScaleMethod::Sharp;

class LiveBackend {
public:
    explicit LiveBackend(const WindowSettings& settings);
    ~LiveBackend();
    Devices devices();

private:
    struct State;
    std::unique_ptr<State> state_;
};
