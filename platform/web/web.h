// The browser back-end: the console is a canvas on the page, the music plays through Web Audio, and
// messages appear on the page. The page script (page.js) does the browser's half of each call.
#pragma once

#include <memory>

#include "platform/devices.h"

struct WebSettings {
    // 0: the music heard through Web Audio times the show, and each frame waits for the display.
    // Otherwise the capture's synthetic clock at this many frames per second, with no sound and no
    // waiting, so a frame's pixels can be compared with the desktop capture's.
    int fps = 0;
};

class WebBackend {
public:
    explicit WebBackend(const WebSettings& settings);
    ~WebBackend();
    Devices devices();

private:
    struct State;
    std::unique_ptr<State> state_;
};
