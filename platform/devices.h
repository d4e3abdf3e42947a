// The seam between the driver's toolkit calls and the machine: one interface per kind of device,
// each with a live back-end (SDL2 window and audio), a capture back-end (files), a browser back-end
// (canvas and Web Audio), and test fakes.
#pragma once

#include <cstdint>
#include <string>

// The console's window and keyboard. Pixels are always 640x480, 0x00RRGGBB, rows without gaps.
class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;
    // Opens the output; fullscreen is what the option text asked for. Throws DynamicError on failure.
    virtual void open(const std::string& title, bool fullscreen, int width, int height) = 0;
    // Takes a copy of the whole surface; shown at the next update.
    virtual void copy(const std::uint32_t* pixels) = 0;
    virtual void update() = 0;
    virtual bool keyWaiting() = 0;
    // The code of the next waiting key press (27 is Escape); only called when keyWaiting() is true.
    virtual int readKey() = 0;
    virtual void close() = 0;
};

// The music: one stream of 44100 Hz 16-bit stereo, so 176400 bytes to the second.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool init() = 0;
    // Decodes the whole file; false when it cannot be read or decoded.
    virtual bool createStream(const std::string& path) = 0;
    virtual void start() = 0;
    // Where the next play() starts, in stereo frames from the track's beginning; the position then counts
    // on from there. False where the device cannot start anywhere but at 0.
    virtual bool setStart(std::int64_t frame) { return frame == 0; }
    virtual void play() = 0;
    // The byte position being heard: never decreasing, counting on as silence after the track ends.
    virtual std::uint32_t position() = 0;
    // Starts fading to silence (a no-op once a fade has begun); the fade runs on its own.
    virtual void slideToSilence() = 0;
    virtual bool isSliding() = 0;
    virtual void stop() = 0;
    virtual void free() = 0;
};

// What the program asks of the desktop beyond its console and its music.
class SystemDevice {
public:
    virtual ~SystemDevice() = default;
    // Shows the text to the user and waits until it is dismissed.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // Ticks per second of the high-resolution counter, 0 when there is none.
    virtual std::int64_t counterFrequency() = 0;
};

// The back-end in use; chosen once at start-up, before WinMain. Any may be null until then.
struct Devices {
    ConsoleDevice* console = nullptr;
    AudioDevice* audio = nullptr;
    SystemDevice* system = nullptr;
};

void installDevices(const Devices& devices);
const Devices& installedDevices();
