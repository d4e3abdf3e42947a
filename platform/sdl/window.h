// The live console: an SDL2 window on the chosen display, full screen or a window sized from the screen,
// the 640x480 picture enlarged sharp or smooth with its aspect ratio kept, presented in step with the
// display, and the keys (Alt+Enter toggles full screen; closing the window acts as Escape).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/pacing.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct TestClock;
struct Framebuffer;

// Benchmark-only (the environment variable ZEMRIK_LIVE_STATS set): the processor time the picture's
// presentation takes (copy and update, with every thread's time meanwhile, GL workers included) and
// the time of everything else (the show's rendering), from the end of the first update on, and the
// refreshes missed. One line "zemrik: live stats start" after the first update; one line of figures
// when the test clock holds its frame or the window closes.
struct LiveStats {
    bool on = false;
    bool started = false, reported = false;
    long frames = 0;        // updates since the start
    long changed = 0;       // of those, pictures that differed from the one before (software path only)
    double copyCpu = -1;    // process time when the current frame's copy began
    double presentCpu = 0;  // seconds in presentation
    double startCpu = 0;    // process time at the start
    double startWall = 0;   // and steady-clock time
    long startMissed = 0;   // the pacer's count at the start
};

struct WindowSettings {
    bool window = false;  // a window even where the console asks for the full screen
    PixelSize size;       // the window's size; 0x0 for the largest whole multiple that fits the screen
    int display = -1;     // the display to open on, from 0; -1 for the first
    ScaleMethod scale = ScaleMethod::Sharp;
};

class LiveConsole final : public ConsoleDevice {
public:
    // Notices (warnings for the user) are printed once the window has opened, after any error that
    // would have stopped it: a run that cannot start shows its reason first. The test clock may be null.
    LiveConsole(const WindowSettings& settings, std::vector<std::string>* notices, TestClock* testClock);
    ~LiveConsole() override;

    void open(const std::string& title, bool fullscreen, int width, int height) override;
    void copy(const std::uint32_t* pixels) override;
    void update() override;
    bool keyWaiting() override;
    int readKey() override;
    void close() override;

private:
    [[noreturn]] void fail(const char* what);
    int chooseDisplay();
    PixelRect windowedRect(int display, PixelSize size);
    void waitForFrame();
    void createTextures();
    void destroyTextures();
    void draw();
    void pace();
    void toggleFullscreen();
    void pumpEvents();
    void pushKey(int code);
    void countFrame();
    void reportStats();

    WindowSettings settings_;
    std::vector<std::string>* notices_;
    TestClock* testClock_;
    PixelSize picture_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;            // the picture as copied from the surface
    SDL_Texture* stage_ = nullptr;              // sharp: the whole-multiple enlargement before the smooth step
    std::unique_ptr<Framebuffer> framebuffer_;  // in place of the renderer where that draws in software
    std::string rendererName_;                  // SDL's name of the renderer first created, for the stats
    int stageMultiple_ = 0;
    bool videoStarted_ = false;
    PixelRect windowed_;  // where the window was before full screen; empty until known
    FramePacer pacer_;
    int keys_[64] = {};  // a fixed ring of key codes: nothing is allocated while the show runs
    int keyHead_ = 0, keyCount_ = 0;
    LiveStats stats_;
};
