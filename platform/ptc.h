// The console toolkit the driver draws through: pixel format, console, off-screen surface, keys
// and the toolkit's error. Our own small layer over ConsoleDevice; every failure throws DynamicError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A toolkit failure. report() tells the user: standard error, and a message box where there is a display.
class DynamicError {
public:
    explicit DynamicError(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }
    void report() const;

private:
    std::string message_;
};

// Only 32-bit 0x00RRGGBB is supported; open() and the surface refuse anything else.
class PixelFormat {
public:
    PixelFormat(int bits, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                std::uint32_t alphaMask = 0);
    bool isXrgb8888() const;

private:
    int bits_;
    std::uint32_t red_, green_, blue_, alpha_;
};

class KeyRecord {
public:
    explicit KeyRecord(int code) : code_(code) {}
    int code() const { return code_; }  // 27 is Escape

private:
    int code_;
};

class Console {
public:
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();  // closes the console if it is still open; never throws

    // Known options: "fullscreen output", "default width N", "default height N", "DirectX"
    // (accepted, no effect). Returns false for any other text.
    bool option(const std::string& text);
    // Opens at the default size (640x480 unless an option said otherwise). pages is not used.
    void open(const std::string& title, const PixelFormat& format, int pages);
    void update();
    bool keyWaiting();
    KeyRecord readKey();  // throws when no key is waiting
    void close();

    int width() const { return width_; }
    int height() const { return height_; }
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
    bool fullscreen_ = false;
    int width_ = 640;
    int height_ = 480;
};

// Off-screen pixels, rows 4 * width bytes apart with no gap; holds black (zeros) when created.
class Surface {
public:
    Surface(int width, int height, const PixelFormat& format);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void* lock();  // the first pixel byte, valid until unlock()
    void unlock();
    // Copies the whole surface onto the console; it must have the console's size and be unlocked.
    void copy(Console& console);

private:
    int width_, height_;
    bool locked_ = false;
    std::vector<std::uint32_t> pixels_;
};
