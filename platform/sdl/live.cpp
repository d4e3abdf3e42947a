// SDL2 window, keys and audio device; libmpg123 decodes the music before it plays.
#include "platform/sdl/live.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/music.h"
#include "platform/ptc.h"

namespace {

constexpr int kEscapeKey = 27;

// A fixed ring of key codes: nothing is allocated while the show runs.
class KeyQueue {
public:
    bool empty() const { return count_ == 0; }
    void push(int code) {
        if (count_ == keys_.size()) return;  // a full queue drops the newest press
        keys_[(head_ + count_) % keys_.size()] = code;
        ++count_;
    }
    int pop() {
        const int code = keys_[head_];
        head_ = (head_ + 1) % keys_.size();
        --count_;
        return code;
    }

private:
    std::array<int, 64> keys_{};
    std::size_t head_ = 0, count_ = 0;
};

}  // namespace

struct LiveBackend::Console final : ConsoleDevice {
    LiveSettings settings;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    bool videoStarted = false;
    KeyQueue keys;

    explicit Console(const LiveSettings& s) : settings(s) {}
    ~Console() override { close(); }

    [[noreturn]] void fail(const char* what) {
        const std::string message = std::string(what) + ": " + SDL_GetError();
        close();
        throw DynamicError(message);
    }

    void open(const std::string& title, bool fullscreen, int w, int h) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open a window");
        videoStarted = true;
        // With no display SDL settles for drivers that show nothing; only a caller who asked for one
        // by name (SDL_VIDEODRIVER) wants the show to run unseen.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver && (!asked || !*asked) &&
            (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
            SDL_SetError("no display (set DISPLAY, or use --capture DIR to render without one)");
            fail("cannot open a window");
        }
        width = w;
        const bool full = fullscreen && !settings.window;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * 2, h * 2, flags);
        if (!window) fail("cannot open a window");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) fail("cannot draw into the window");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The logical size keeps the 4:3 picture whole, with black bars where the window is wider or taller.
        SDL_RenderSetLogicalSize(renderer, w, h);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) fail("cannot create the window's picture");
        SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        pumpEvents();
    }

    void copy(const std::uint32_t* pixels) override {
        if (SDL_UpdateTexture(texture, nullptr, pixels, width * 4) != 0) fail("cannot show the picture");
    }

    void update() override {
        SDL_RenderClear(renderer);
        if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) fail("cannot show the picture");
        SDL_RenderPresent(renderer);
        pumpEvents();
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    }

    void pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    keys.push(kEscapeKey);  // closing the window ends the show like Escape
                    break;
                case SDL_KEYDOWN: {
                    const SDL_Keycode sym = event.key.keysym.sym;
                    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT)) {
                        if (!event.key.repeat) toggleFullscreen();
                    } else if (!event.key.repeat) {
                        keys.push(static_cast<int>(sym));  // SDL's codes are ASCII where a key has one; Escape is 27
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    bool keyWaiting() override {
        if (keys.empty()) pumpEvents();
        return !keys.empty();
    }
    int readKey() override { return keys.empty() ? 0 : keys.pop(); }

    void close() override {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
};

// Position while playing on a device: the frames handed to it less the one buffer it still holds, plus
// the real time since it last asked for more (capped at that buffer), so the clock moves smoothly
// between the device's requests. Without a device, real time since play() alone.
struct LiveBackend::Audio final : AudioDevice {
    using Clock = std::chrono::steady_clock;

    SDL_AudioDeviceID device = 0;
    bool audioStarted = false;
    bool silent = false;  // no device: the clock runs on real time
    std::int64_t bufferFrames = 0;

    std::vector<std::int16_t> track;
    // Shared with the audio thread; touched only inside SDL_LockAudioDevice on this side.
    bool playing = false;
    std::int64_t handedFrames = 0;
    Clock::time_point lastRequest{};
    Fade fade;

    Clock::time_point silentStart{};
    std::int64_t reported = 0;  // never report less than before

    ~Audio() override { free(); }

    static void feed(void* self, Uint8* stream, int length) {
        static_cast<Audio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 4);
    }

    void fill(std::int16_t* out, std::size_t frames) {
        if (!playing) {
            std::fill(out, out + frames * 2, std::int16_t{0});
            return;
        }
        renderMusic(track, fade, handedFrames, out, frames);
        handedFrames += static_cast<std::int64_t>(frames);
        lastRequest = Clock::now();
    }

    bool init() override {
        // The sound libraries under SDL print their whole search for a card to standard error; on a
        // machine without one the single warning below says all that matters.
        const int savedError = dup(2);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (savedError >= 0 && devNull >= 0) dup2(devNull, 2);
        const bool opened = openDevice();
        if (savedError >= 0 && devNull >= 0) dup2(savedError, 2);
        if (savedError >= 0) ::close(savedError);
        if (devNull >= 0) ::close(devNull);
        if (opened) return true;
        std::fprintf(stderr, "zemrik: no audio device (%s); the music plays silently\n", SDL_GetError());
        silent = true;
        return true;
    }

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            audioStarted = true;
            SDL_AudioSpec want{}, have{};
            want.freq = kSampleRate;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 2048;
            want.callback = feed;
            want.userdata = this;
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device != 0) {
                bufferFrames = have.samples;
                return true;
            }
        }
        return false;
    }

    bool createStream(const std::string& path) override {
        std::string error;
        if (decodeMp3(path, track, error)) return true;
        std::fprintf(stderr, "zemrik: %s\n", error.c_str());
        return false;
    }

    void start() override {
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    void play() override {
        if (silent) {
            silentStart = Clock::now();
            playing = true;
            return;
        }
        SDL_LockAudioDevice(device);
        playing = true;
        handedFrames = 0;
        lastRequest = Clock::now();
        SDL_UnlockAudioDevice(device);
        SDL_PauseAudioDevice(device, 0);
    }

    static std::int64_t framesSince(Clock::time_point then) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - then).count();
        return elapsed * kSampleRate / 1000000;
    }

    std::int64_t heardFrames() {
        std::int64_t heard = 0;
        if (silent) {
            heard = playing ? framesSince(silentStart) : 0;
        } else {
            SDL_LockAudioDevice(device);
            if (playing && handedFrames > 0) {
                heard = handedFrames - bufferFrames + std::min(framesSince(lastRequest), bufferFrames);
            }
            SDL_UnlockAudioDevice(device);
        }
        reported = std::max(reported, heard);
        return reported;
    }

    std::uint32_t position() override { return static_cast<std::uint32_t>(heardFrames() * kBytesPerFrame); }

    void slideToSilence() override {
        if (silent) {
            if (!fade.started()) fade.startFrame = heardFrames();
            return;
        }
        SDL_LockAudioDevice(device);
        // The fade begins with the next frame handed to the device: what it already holds plays on.
        if (!fade.started()) fade.startFrame = handedFrames;
        SDL_UnlockAudioDevice(device);
    }

    bool isSliding() override {
        if (!fade.started()) return false;
        return heardFrames() < fade.endFrame();
    }

    void stop() override {
        if (device) SDL_PauseAudioDevice(device, 1);
    }

    void free() override {
        if (device) SDL_CloseAudioDevice(device);
        device = 0;
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
};

struct LiveBackend::System final : SystemDevice {
    void messageBox(const std::string& text, const std::string& caption) override {
        // The text is on standard error already. A box waits for a click, so it is shown only where a
        // person can be looking: a display exists and this is not an unattended run.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) return;
        if (std::getenv("CI") || std::getenv("ZEMRIK_NO_DIALOGS")) return;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }
    std::int64_t counterFrequency() override { return static_cast<std::int64_t>(SDL_GetPerformanceFrequency()); }
};

LiveBackend::LiveBackend(const LiveSettings& settings)
    : console_(std::make_unique<Console>(settings)),
      audio_(std::make_unique<Audio>()),
      system_(std::make_unique<System>()) {
    SDL_SetMainReady();
}

LiveBackend::~LiveBackend() {
    console_.reset();
    audio_.reset();
    SDL_Quit();
}

Devices LiveBackend::devices() {
    return {console_.get(), audio_.get(), system_.get()};
}
