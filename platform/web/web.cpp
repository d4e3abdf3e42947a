// The browser back-end. The show's frame loop runs unchanged inside main(): each console update hands
// the picture to the page and then yields to the browser (built with ASYNCIFY), so the page repaints,
// plays the music and delivers keys between two frames.
#include "platform/web/web.h"

#include <emscripten.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/datafiles.h"
#include "base/printable.h"
#include "base/view.h"
#include "driver/demo.h"
#include "platform/musicclock.h"

// The browser's half of each call, in page.js.
EM_JS(void, pageOpen, (const char* title), { Zemrik.open(UTF8ToString(title)); });
EM_JS(void, pageClose, (), { Zemrik.close(); });
EM_JS(int, pageKeepsFrame, (long frame), { return Zemrik.keepsFrame(frame); });
EM_JS(void, pageRendered, (), { Zemrik.rendered(); });
EM_JS(void, pageShowFrame,
      (long frame, const std::uint32_t* surface, const std::uint32_t* rgba, int scene, double musicSeconds),
      { Zemrik.showFrame(frame, surface, rgba, scene, musicSeconds); });
EM_ASYNC_JS(void, pageNextFrame, (int paced), { await Zemrik.nextFrame(paced); });
EM_JS(int, pageKeyWaiting, (), { return Zemrik.keyWaiting(); });
EM_JS(int, pageReadKey, (), { return Zemrik.readKey(); });
EM_JS(int, pageAudioInit, (), { return Zemrik.audioInit(); });
EM_ASYNC_JS(int, pageDecodeMusic, (const std::uint8_t* bytes, std::size_t length),
            { return await Zemrik.decodeMusic(bytes, length); });
EM_ASYNC_JS(void, pageWaitForStart, (), { await Zemrik.waitForStart(); });
EM_JS(void, pagePlay, (), { Zemrik.play(); });
EM_JS(double, pageHeardSeconds, (), { return Zemrik.heardSeconds(); });
EM_JS(void, pageSlide, (), { Zemrik.slide(); });
EM_JS(int, pageSliding, (), { return Zemrik.sliding(); });
EM_JS(void, pageStopMusic, (), { Zemrik.stopMusic(); });
EM_JS(void, pageFreeAudio, (), { Zemrik.freeAudio(); });
EM_JS(void, pageMessage, (const char* text, const char* caption),
      { Zemrik.message(UTF8ToString(text), UTF8ToString(caption)); });

// 0x00RRGGBB pixels to the bytes R, G, B, 255 that the canvas takes: a byte shuffle four pixels at a
// time, since it runs over the whole surface every frame of a live showing.
static void toCanvasPixels(std::uint32_t* out, const std::uint32_t* in, std::size_t count) {
    std::size_t i = 0;
#if defined(__wasm_simd128__)
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const v128_t p = wasm_v128_load(in + i);
        const v128_t swapped = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + i, wasm_v128_or(swapped, opaque));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t p = in[i];
        out[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
}

// In the test mode the page stays responsive while frames are rendered back to back.
constexpr long kFramesPerYield = 30;

struct WebBackend::State final : ConsoleDevice, AudioDevice, SystemDevice {
    WebSettings settings;
    std::vector<std::uint32_t> surface;  // the console's copy, 0x00RRGGBB (test mode only)
    std::vector<std::uint32_t> rgba;     // the same pixels as the canvas takes them: R, G, B, 255 in memory
    bool shown = false;                  // whether the next update shows a new picture
    // Counts the updates in both modes; its music time is the test mode's, the capture's clock (the live
    // mode never reads it, and a rate of 1 keeps it defined there).
    SyntheticClock clock;
    // The heard clock: never decreasing, whatever the browser reports.
    std::int64_t heardFrames = 0;
    std::uint32_t lastPosition = 0;  // the last position the show read

    explicit State(const WebSettings& s) : settings(s), clock(s.fps > 0 ? s.fps : 1) {}

    bool synthetic() const { return settings.fps > 0; }

    std::int64_t musicFrames() {
        if (synthetic()) return clock.frames();
        const double seconds = pageHeardSeconds();
        if (std::isfinite(seconds) && seconds > 0) {
            const double frames = std::min(std::floor(seconds * kSampleRate), double{UINT32_MAX / kBytesPerFrame});
            heardFrames = std::max(heardFrames, static_cast<std::int64_t>(frames));
        }
        return heardFrames;
    }

    // ConsoleDevice
    void open(const std::string& title, bool, int width, int height) override {
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        surface.assign(synthetic() ? pixels : 0, 0u);
        rgba.assign(pixels, 0xff000000u);
        pageOpen(title.c_str());
    }

    void copy(const std::uint32_t* pixels) override {
        pageRendered();
        shown = false;
        if (synthetic() && !pageKeepsFrame(clock.updates() + 1)) return;
        // Only the test mode hands the page the surface's own bytes, of the frames it keeps.
        if (synthetic()) std::memcpy(surface.data(), pixels, surface.size() * 4);
        toCanvasPixels(rgba.data(), pixels, rgba.size());
        shown = true;
    }

    void update() override {
        clock.update();
        const long updates = clock.updates();
        // The timeline's row and the music time the frame was drawn at go along, so the page's tests
        // can follow the show.
        pageShowFrame(updates, shown && synthetic() ? surface.data() : nullptr, shown ? rgba.data() : nullptr,
                      currentSceneRow(), lastPosition / kMusicBytesPerSecond);
        shown = false;
        if (!synthetic()) {
            pageNextFrame(1);
        } else if (updates % kFramesPerYield == 0) {
            pageNextFrame(0);
        }
    }

    bool keyWaiting() override { return pageKeyWaiting() != 0; }
    int readKey() override { return pageReadKey(); }
    void close() override { pageClose(); }

    // AudioDevice
    bool init() override { return synthetic() || pageAudioInit() != 0; }

    bool createStream(const std::string& path) override {
        std::vector<std::uint8_t> bytes;
        Result read = readFileBytes(path, bytes);
        if (read) {
            if (synthetic() || pageDecodeMusic(bytes.data(), bytes.size())) return true;
            read = Result::failure(path, "not a playable MP3 file (the browser cannot decode it)");
        }
        printMessage(read.text());
        return false;
    }

    // Browsers let a page sound only after a click or a key: the page asks for one here, once the
    // scenes have loaded and just before the music starts.
    void start() override {
        if (!synthetic()) pageWaitForStart();
    }

    void play() override {
        clock.play();
        if (!synthetic()) pagePlay();
    }

    std::uint32_t position() override {
        lastPosition = static_cast<std::uint32_t>(musicFrames() * kBytesPerFrame);
        return lastPosition;
    }

    void slideToSilence() override {
        if (!synthetic()) {
            pageSlide();
        } else {
            clock.startFade();
        }
    }

    bool isSliding() override {
        if (!synthetic()) return pageSliding() != 0;
        return clock.sliding();
    }

    void stop() override {
        if (!synthetic()) {
            pageStopMusic();
        } else {
            clock.stop();
        }
    }

    void free() override {
        if (!synthetic()) pageFreeAudio();
    }

    // SystemDevice: the text has gone to standard error, which the page shows in its message.
    void messageBox(const std::string& text, const std::string& caption) override {
        pageMessage(text.c_str(), caption.c_str());
    }
    std::int64_t counterFrequency() override { return 1000000; }
};

WebBackend::WebBackend(const WebSettings& settings) : state_(std::make_unique<State>(settings)) {}

WebBackend::~WebBackend() = default;

Devices WebBackend::devices() {
    State* s = state_.get();
    return {s, s, s};
}
