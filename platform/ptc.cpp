// The console toolkit over whichever ConsoleDevice is installed.
#include "platform/ptc.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/devices.h"
#include "platform/winsys.h"

// Looked up on every call, so whichever console is installed at that moment is used; with none
// installed, any toolkit call that reaches the device throws.
static ConsoleDevice& consoleDevice() {
    ConsoleDevice* device = installedDevices().console;
    if (!device) throw DynamicError("no console device");
    return *device;
}

void DynamicError::report() const {
    const std::string text = message_ + "\n";
    MessageBoxA(nullptr, text.c_str(), "Zemrik Error", MB_OK);
}

PixelFormat::PixelFormat(int bits, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                         std::uint32_t alphaMask)
    : bits_(bits), red_(redMask), green_(greenMask), blue_(blueMask), alpha_(alphaMask) {}

// Only an exact match passes: 32 bits with red 0x00FF0000, green 0x0000FF00, blue 0x000000FF and
// no alpha mask. The same masks with an alpha mask of 0xFF000000, or 24 bits, are refused.
bool PixelFormat::isXrgb8888() const {
    return bits_ == 32 && red_ == 0x00FF0000u && green_ == 0x0000FF00u && blue_ == 0x000000FFu && alpha_ == 0;
}

// Nothing escapes the destructor, because it may run while another DynamicError is already
// unwinding the stack, and a second throw there would end the program.
Console::~Console() {
    if (!open_) return;
    try {
        close();
    } catch (const DynamicError&) {
        // Released on an error path; the first error is the one reported.
    }
}

// Reads "prefix N" with N from 1 to 16384.
static bool readSizeOption(std::string_view text, std::string_view prefix, int& value) {
    // For example, "default width 800" gives 800. "default width 0", "default width 20000",
    // "default width 8x" and "default width " all fail and leave value unchanged.
    if (text.substr(0, prefix.size()) != prefix) return false;
    const std::string number(text.substr(prefix.size()));
    char* end = nullptr;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || parsed < 1 || parsed > 16384) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool Console::option(const std::string& text) {
    if (text == "fullscreen output") {
        fullscreen_ = true;
        return true;
    }
    if (text == "DirectX") return true;
    int value = 0;
    if (readSizeOption(text, "default width ", value)) {
        width_ = value;
        return true;
    }
    if (readSizeOption(text, "default height ", value)) {
        height_ = value;
        return true;
    }
    return false;
}

// open_ is set only after the device has opened, so a throw from the device leaves the console
// closed and the destructor does nothing.
void Console::open(const std::string& title, const PixelFormat& format, int /*pages*/) {
    if (open_) throw DynamicError("console already open");
    if (!format.isXrgb8888()) throw DynamicError("console: only 32-bit 0x00RRGGBB pixels are supported");
    consoleDevice().open(title, fullscreen_, width_, height_);
    open_ = true;
}

void Console::update() {
    if (!open_) throw DynamicError("console not open");
    consoleDevice().update();
}

bool Console::keyWaiting() {
    if (!open_) throw DynamicError("console not open");
    return consoleDevice().keyWaiting();
}

KeyRecord Console::readKey() {
    if (!open_) throw DynamicError("console not open");
    ConsoleDevice& device = consoleDevice();
    // This is checked here because ConsoleDevice::readKey may only be called while a key is
    // waiting.
    if (!device.keyWaiting()) throw DynamicError("no key waiting");
    return KeyRecord(device.readKey());
}

void Console::close() {
    if (!open_) return;
    // open_ is cleared before the device call, so a device that throws while closing still leaves
    // the console closed, and the destructor does not try again.
    open_ = false;
    consoleDevice().close();
}

Surface::Surface(int width, int height, const PixelFormat& format) : width_(width), height_(height) {
    if (!format.isXrgb8888()) throw DynamicError("surface: only 32-bit 0x00RRGGBB pixels are supported");
    if (width < 1 || height < 1 || width > 16384 || height > 16384) throw DynamicError("surface: bad size");
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
}

void* Surface::lock() {
    if (locked_) throw DynamicError("surface already locked");
    locked_ = true;
    return pixels_.data();
}

void Surface::unlock() {
    if (!locked_) throw DynamicError("surface not locked");
    locked_ = false;
}

// Surfaces are not scaled here, so a 640x480 surface copied onto a console opened after "default
// width 800" throws.
void Surface::copy(Console& console) {
    if (locked_) throw DynamicError("surface copied while locked");
    if (!console.isOpen()) throw DynamicError("console not open");
    if (console.width() != width_ || console.height() != height_) {
        throw DynamicError("surface and console sizes differ");
    }
    consoleDevice().copy(pixels_.data());
}
