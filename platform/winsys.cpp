// Desktop calls over whichever SystemDevice is installed.
#include "platform/winsys.h"

#include <cstdio>
#include <string>

#include "platform/devices.h"

int MessageBoxA(WindowHandle /*owner*/, const char* text, const char* caption, unsigned /*type*/) {
    const std::string shown = text ? text : "";
    const std::string title = caption ? caption : "";
    // The text already ends with its own line break where the caller wants one.
    std::fprintf(stderr, "%s: %s", title.c_str(), shown.c_str());
    if (shown.empty() || shown.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
    if (SystemDevice* system = installedDevices().system) system->messageBox(shown, title);
    return 1;
}

WindowHandle GetForegroundWindow() {
    return nullptr;
}

int QueryPerformanceFrequency(std::int64_t* frequency) {
    SystemDevice* system = installedDevices().system;
    const std::int64_t ticks = system ? system->counterFrequency() : 0;
    if (frequency) *frequency = ticks;
    return ticks > 0 ? 1 : 0;
}
