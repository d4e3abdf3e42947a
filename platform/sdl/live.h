// The live back-end: an SDL2 window with keys, and the music on an SDL2 audio device, fed by libmpg123.
// Without a usable audio device the music clock runs on silently in real time.
#pragma once

#include <memory>

#include "platform/devices.h"

struct LiveSettings {
    bool window = false;  // a resizable window even where the console asks for the full screen
};

class LiveBackend {
public:
    explicit LiveBackend(const LiveSettings& settings);
    ~LiveBackend();
    Devices devices();

private:
    struct Console;
    struct Audio;
    struct System;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<System> system_;
};
