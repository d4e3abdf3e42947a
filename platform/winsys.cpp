// Desktop calls over whichever SystemDevice is installed.
#include "platform/winsys.h"

#include <string>
#include <string_view>

#include "base/printable.h"
#include "platform/devices.h"

int MessageBoxA(WindowHandle /*owner*/, const char* text, const char* caption, unsigned /*type*/) {
    std::string_view message = text ? text : "";
    // The box keeps the line break its caller ends the text with; everything before it is shown
    // escaped, on standard error and in the box alike.
    const bool lineBreak = !message.empty() && message.back() == '\n';
    if (lineBreak) message.remove_suffix(1);
    const std::string shown = printable(message);
    printMessage(shown);
    if (SystemDevice* system = installedDevices().system) {
        system->messageBox(lineBreak ? shown + "\n" : shown, printable(caption ? caption : ""));
    }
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
