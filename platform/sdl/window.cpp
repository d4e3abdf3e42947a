// The live console over SDL2: placing the window, enlarging the picture, pacing and keys.
#include "platform/sdl/window.h"

#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "base/printable.h"
#include "platform/ptc.h"
#include "platform/sdl/chatter.h"
#include "platform/sdl/framebuffer.h"
#include "platform/sdl/testclock.h"

constexpr int kEscapeKey = 27;

// Seconds of processor time used by every thread of the process (not clock(), which counts wall time
// on Windows).
static double processSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

static double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Wine draws Direct3D, SDL's first choice on Windows, through the host's OpenGL under a made-up adapter
// name (a GeForce, even on Mesa's llvmpipe), which hides a software rasterizer from drawsInSoftware.
static bool runningUnderWine() {
#ifdef _WIN32
    void* ntdll = SDL_LoadObject("ntdll.dll");
    const bool wine = ntdll && SDL_LoadFunction(ntdll, "wine_get_version");
    if (ntdll) SDL_UnloadObject(ntdll);
    SDL_ClearError();
    return wine;
#else
    return false;
#endif
}

// The renderer, accelerated where one exists; with vsync where it offers it. Under Wine SDL's OpenGL
// renderer is asked for first (a user's SDL_RENDER_DRIVER still wins): the same driver Direct3D would
// reach, under its real name.
static SDL_Renderer* createRenderer(SDL_Window* window, bool sdlChoice) {
    if (!sdlChoice && runningUnderWine()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = withoutChatter(
        [&] { return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC); });
    if (renderer) return renderer;
    return withoutChatter(
        [&] { return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC); });
}

LiveConsole::LiveConsole(const WindowSettings& settings, std::vector<std::string>* notices, TestClock* testClock)
    : settings_(settings), notices_(notices), testClock_(testClock) {
    stats_.on = environmentSet("ZEMRIK_LIVE_STATS");
}

LiveConsole::~LiveConsole() {
    close();
}

void LiveConsole::fail(const char* what) {
    const std::string message = std::string(what) + ": " + SDL_GetError();
    close();
    throw DynamicError(message);
}

// The display asked for, or the first one where there is no such display (a projector unplugged
// since the command was written should not stop the show).
int LiveConsole::chooseDisplay() {
    const int count = SDL_GetNumVideoDisplays();
    if (settings_.display < 0) return 0;
    if (settings_.display < count) return settings_.display;
    notices_->push_back("there is no display " + std::to_string(settings_.display) + " (displays 0 to " +
                        std::to_string(count - 1) + "); playing on display 0");
    return 0;
}

// The windowed placement on a display: the size asked for or the largest whole multiple of the picture
// that fits the usable area with the window's frame, centred in that area with its frame inside it.
PixelRect LiveConsole::windowedRect(int display, PixelSize size) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) {
        usable = {0, 0, picture_.width, picture_.height};
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const PixelRect area{usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom};
    if (size.width <= 0 || size.height <= 0) size = windowSizeFor({area.width, area.height}, picture_);
    return centreIn(area, size);
}

// A window manager frames the window some time after it is shown; until then its borders read as zero.
// Without a window manager they stay zero, and the wait ends after a quarter of a second.
void LiveConsole::waitForFrame() {
    for (int tries = 0; tries < 25; ++tries) {
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0)
            return;
        SDL_Delay(10);
    }
}

void LiveConsole::open(const std::string& title, bool fullscreen, int width, int height) {
    picture_ = {width, height};
    if (withoutChatter([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); }) != 0) fail("cannot open a window");
    videoStarted_ = true;
    // With no display SDL settles for drivers that show nothing; only a caller who asked for one by name
    // (SDL_VIDEODRIVER) wants the show to run unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_SetError("no display (set DISPLAY, or use --capture DIR to render without one)");
        fail("cannot open a window");
    }
    const int display = chooseDisplay();
    const bool full = fullscreen && !settings_.window;
    // Hidden until placed; the renderer comes first, as creating it may create the window afresh.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    PixelRect place;
    if (full) {
        // Created covering the display, so that it does even where no window manager answers the
        // full-screen request.
        SDL_Rect bounds{0, 0, picture_.width, picture_.height};
        SDL_GetDisplayBounds(display, &bounds);
        place = {bounds.x, bounds.y, bounds.w, bounds.h};
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        place = windowedRect(display, settings_.size);
    }
    window_ = withoutChatter(
        [&] { return SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height, flags); });
    if (!window_) fail("cannot open a window");
    // The window's own pixels, where we draw into them, go straight to the display: SDL would otherwise
    // route them through a GL texture, on the very software rasterizer they replace.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // ZEMRIK_LIVE_PRESENT=renderer keeps SDL's renderer, SDL's choice, for comparing with our own loops.
    const char* present = std::getenv("ZEMRIK_LIVE_PRESENT");
    const bool keepRenderer = present && std::string_view(present) == "renderer";
    renderer_ = createRenderer(window_, keepRenderer);
    if (!renderer_) fail("cannot draw into the window");
    SDL_RendererInfo created{};
    if (SDL_GetRendererInfo(renderer_, &created) == 0 && created.name) rendererName_ = created.name;
    // A renderer that draws on the processor converts, enlarges, clears and sends the whole window every
    // frame; our own loops do the same picture with a fraction of the work.
    if (!keepRenderer && drawsInSoftware(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (withoutChatter([&] { return SDL_GetWindowSurface(window_); })) {
            framebuffer_ = std::make_unique<Framebuffer>();
            startFramebuffer(*framebuffer_, picture_, settings_.scale);
        } else {
            renderer_ = createRenderer(window_, false);  // a video driver without window pixels (Wayland)
            if (!renderer_) fail("cannot draw into the window");
        }
    }
    SDL_ShowWindow(window_);
    if (!full) {
        // Placed again once its frame is known, so the frame too lies inside the usable area.
        waitForFrame();
        const PixelRect framed = windowedRect(display, settings_.size);
        if (framed != place) {
            SDL_SetWindowSize(window_, framed.width, framed.height);
            SDL_SetWindowPosition(window_, framed.x, framed.y);
        }
    }
    SDL_RendererInfo info{};
    if (renderer_) SDL_GetRendererInfo(renderer_, &info);
    pacer_ = FramePacer{};
    pacer_.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0) pacer_.period = refreshPeriod(mode.refresh_rate);
    SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
    if (renderer_) {
        createTextures();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    } else if (!presentFramebuffer(*framebuffer_, window_)) {
        fail("cannot show the picture");
    }
    pumpEvents();
    for (const std::string& notice : *notices_) printMessage(notice);
    notices_->clear();
}

void LiveConsole::createTextures() {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_.width,
                                 picture_.height);
    if (!texture_) fail("cannot create the window's picture");
}

void LiveConsole::destroyTextures() {
    if (stage_) SDL_DestroyTexture(stage_);
    if (texture_) SDL_DestroyTexture(texture_);
    stage_ = nullptr;
    texture_ = nullptr;
    stageMultiple_ = 0;
}

void LiveConsole::copy(const std::uint32_t* pixels) {
    if (stats_.on) stats_.copyCpu = processSeconds();
    if (framebuffer_) {
        if (takePicture(*framebuffer_, pixels)) ++stats_.changed;
        return;
    }
    if (SDL_UpdateTexture(texture_, nullptr, pixels, picture_.width * 4) != 0) fail("cannot show the picture");
}

// Every frame is laid out for the renderer's real output size, so a resize, full screen or a move to
// another display needs nothing else.
void LiveConsole::draw() {
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) fail("cannot show the picture");
    const ScalePlan plan = planScaling({outputWidth, outputHeight}, picture_, settings_.scale);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (plan.target.width <= 0 || plan.target.height <= 0) return;  // a minimised window
    const SDL_Rect target{plan.target.x, plan.target.y, plan.target.width, plan.target.height};
    SDL_Texture* source = texture_;
    if (plan.smoothStep && plan.multiple > 1) {
        if (stageMultiple_ != plan.multiple) {
            if (stage_) SDL_DestroyTexture(stage_);
            stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       picture_.width * plan.multiple, picture_.height * plan.multiple);
            stageMultiple_ = plan.multiple;
            if (stage_) SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
        }
        // A renderer without render targets falls back to one linear step.
        if (stage_ && SDL_SetRenderTarget(renderer_, stage_) == 0) {
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) fail("cannot show the picture");
            SDL_SetRenderTarget(renderer_, nullptr);
            source = stage_;
        }
    }
    if (source == texture_) {
        SDL_SetTextureScaleMode(texture_, plan.smoothStep ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    if (SDL_RenderCopy(renderer_, source, nullptr, &target) != 0) fail("cannot show the picture");
}

void LiveConsole::pace() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    const double wake = paceAfterPresent(pacer_, now);
    if (wake > now) std::this_thread::sleep_for(std::chrono::duration<double>(wake - now));
}

void LiveConsole::countFrame() {
    if (!stats_.on) return;
    const double now = processSeconds();
    if (!stats_.started) {
        stats_.started = true;
        stats_.startCpu = now;
        stats_.startWall = steadySeconds();
        stats_.startMissed = pacer_.missed;
        stats_.changed = 0;
        std::printf("zemrik: live stats start\n");
        std::fflush(stdout);
        return;
    }
    ++stats_.frames;
    if (stats_.copyCpu >= 0) stats_.presentCpu += now - stats_.copyCpu;
    stats_.copyCpu = -1;
}

void LiveConsole::reportStats() {
    if (!stats_.on || !stats_.started || stats_.reported) return;
    stats_.reported = true;
    const double cpu = processSeconds() - stats_.startCpu;
    std::printf(
        "zemrik: live stats frames %ld changed %ld missed %ld present_cpu %.6f rest_cpu %.6f wall %.6f path %s "
        "renderer %s\n",
        stats_.frames, framebuffer_ ? stats_.changed : -1L, pacer_.missed - stats_.startMissed, stats_.presentCpu,
        cpu - stats_.presentCpu, steadySeconds() - stats_.startWall, framebuffer_ ? "framebuffer" : "renderer",
        rendererName_.c_str());
    std::fflush(stdout);
}

void LiveConsole::update() {
    if (framebuffer_) {
        if (!presentFramebuffer(*framebuffer_, window_)) fail("cannot show the picture");
    } else {
        draw();
        SDL_RenderPresent(renderer_);
    }
    pace();
    countFrame();
    if (testClock_ && testClock_->countUpdate()) {
        reportStats();
        std::printf("zemrik: test clock holds frame %ld\n", testClock_->holdFrame);
        std::fflush(stdout);
    }
    pumpEvents();
}

void LiveConsole::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (!full) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        // Without a window manager nobody answers the full-screen request and the window would keep its
        // size while SDL believes it covers the display: it is made to cover it first.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // A show started full screen gets the window it would have had on this display.
        const PixelRect back = windowed_.width > 0 ? windowed_ : windowedRect(display, settings_.size);
        SDL_SetWindowSize(window_, back.width, back.height);
        SDL_SetWindowPosition(window_, back.x, back.y);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void LiveConsole::pushKey(int code) {
    if (code == kEscapeKey && testClock_) testClock_->release();
    if (keyCount_ == 64) return;  // a full queue drops the newest press
    keys_[(keyHead_ + keyCount_) % 64] = code;
    ++keyCount_;
}

void LiveConsole::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                pushKey(kEscapeKey);  // closing the window ends the show like Escape
                break;
            case SDL_KEYDOWN: {
                if (event.key.repeat) break;
                const SDL_Keycode sym = event.key.keysym.sym;
                if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT)) {
                    toggleFullscreen();
                } else {
                    pushKey(static_cast<int>(sym));  // SDL's codes are ASCII where a key has one; Escape is 27
                }
                break;
            }
            case SDL_WINDOWEVENT:
                // Our own pixels are drawn again whole after anything that may have lost or moved them.
                if (framebuffer_ && event.window.event != SDL_WINDOWEVENT_MOVED &&
                    event.window.event != SDL_WINDOWEVENT_ENTER && event.window.event != SDL_WINDOWEVENT_LEAVE) {
                    framebuffer_->redraw = true;
                }
                if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                    SDL_DisplayMode mode{};
                    if (SDL_GetCurrentDisplayMode(event.window.data1, &mode) == 0) {
                        pacer_.period = refreshPeriod(mode.refresh_rate);
                    }
                }
                break;
            case SDL_RENDER_DEVICE_RESET:  // the textures went with the device
                if (!renderer_) break;
                destroyTextures();
                createTextures();
                break;
            default:
                break;
        }
    }
}

bool LiveConsole::keyWaiting() {
    if (keyCount_ == 0) pumpEvents();
    return keyCount_ > 0;
}

int LiveConsole::readKey() {
    if (keyCount_ == 0) return 0;
    const int code = keys_[keyHead_];
    keyHead_ = (keyHead_ + 1) % 64;
    --keyCount_;
    return code;
}

void LiveConsole::close() {
    reportStats();
    framebuffer_.reset();
    destroyTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}
