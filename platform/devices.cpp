// The back-end in use, installed once by the program's entry (or by a test).
#include "platform/devices.h"

static Devices current;

void installDevices(const Devices& devices) {
    current = devices;
}

const Devices& installedDevices() {
    return current;
}
