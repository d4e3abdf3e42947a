// Start-up, the frame loop and shutdown.
#include "driver/demo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/view.h"
#include "driver/timeline.h"
#include "platform/bass.h"
#include "platform/musicclock.h"
#include "platform/ptc.h"
#include "scenes/blend.h"
#include "scenes/credits.h"
#include "scenes/intro.h"
#include "scenes/story.h"

constexpr int kEscapeKey = 27;

// Zero means no stream has been created.
static StreamHandle musicStream = 0;
static bool quitRequested = false;
static MusicClock musicClock = 0.0;
static SceneStartup sceneStartup = startScenes;
// A position in music bytes; zero starts the show from the beginning without a replay.
static std::uint32_t startPosition = 0;

void startShowAt(std::uint32_t position) {
    startPosition = position;
}

void useSceneStartup(SceneStartup startup) {
    // A null startup falls back to the normal scene loading.
    sceneStartup = startup ? startup : startScenes;
}

// Stops at the first scene that fails to load, and resets the scenes only after all three have
// loaded.
Result startScenes() {
    if (Result status = loadIntro(); !status) return status;
    if (Result status = loadStory(); !status) return status;
    if (Result status = loadCredits(); !status) return status;
    resetIntro();
    initBlendTable();
    resetCredits();
    return Result::success();
}

// Releases BASS after showing the message, so callers only need to return.
static void showAudioError(const char* message) {
    char text[256];
    std::snprintf(text, sizeof text, "%s\n", message);
    MessageBoxA(nullptr, text, "BASS Error", MB_OK);
    BASS_Free();
}

// One frame of the show drawn into the surface at the current music time.
static void drawFrame(Surface& surface) {
    // The surface stays locked while the scene writes and is unlocked before it is copied; the
    // view starts kViewOffsetBytes into the surface.
    auto* pixels = static_cast<std::uint8_t*>(surface.lock());
    const ViewBuffer view = reinterpret_cast<ViewBuffer>(pixels + kViewOffsetBytes);
    // A row without a renderer leaves the previous pixels in place.
    const SceneEntry& row = activeSceneTable()[sceneIndex];
    if (row.renderer) row.renderer(view, musicClock);
    surface.unlock();
}

// The frames before startPosition on the capture's clock, drawn and not shown; the last advance sees
// startPosition itself, as the first frame shown then does.
static void replayUntilStart(Surface& surface) {
    // Each pass draws at the clock set by the pass before it, and the byte count is clamped so the
    // last advance lands exactly on startPosition and ends the loop.
    for (std::int64_t frame = 1;; ++frame) {
        drawFrame(surface);
        const std::int64_t bytes =
            std::min<std::int64_t>(syntheticMusicFrames(frame, kReplayFps) * kBytesPerFrame, startPosition);
        // The clock is in seconds: bytes divided by bytes per second.
        musicClock = static_cast<std::uint32_t>(bytes) / kMusicBytesPerSecond;
        advanceTimeline(musicClock);
        if (bytes >= startPosition) return;
    }
}

static void runFrameLoop(Console& console, Surface& surface) {
    // The frame is drawn and shown before the clock is read, so each frame uses the time read
    // after the frame before it.
    while (!quitRequested) {
        drawFrame(surface);
        surface.copy(console);
        console.update();

        musicClock = BASS_ChannelGetPosition(musicStream) / kMusicBytesPerSecond;
        advanceTimeline(musicClock);

        if (console.keyWaiting()) {
            const KeyRecord key = console.readKey();
            if (key.code() == kEscapeKey) {
                // Escape starts a volume slide instead of quitting, so frames keep drawing while
                // the music fades.
                BASS_SlideVolume(0, 25, 1);
                fadeStarted = true;
            }
        }
        // The loop ends only after a fade has started and BASS reports that the slide is over.
        if (fadeStarted && BASS_IsSliding() == 0) quitRequested = true;
    }
}

int WinMain(InstanceHandle /*instance*/, InstanceHandle /*previousInstance*/, char* /*commandLine*/,
            int /*showCommand*/) {
    // These are reset on entry, so each run starts at the first scene row.
    quitRequested = false;
    sceneIndex = 0;

    std::int64_t frequency = 0;
    // A failure here returns 0 without any message.
    if (QueryPerformanceFrequency(&frequency) == 0) return 0;

    if (BASS_Init(-1, 44100, 0, GetForegroundWindow()) == 0) {
        showAudioError("Can't initialize device");
        return 1;
    }
    musicStream = BASS_StreamCreateFile(0, "data\\tune.mp3", 0, 0, 0);
    if (musicStream == 0) {
        showAudioError("Can't play the file");
        return 1;
    }

    try {
        // Declared in creation order, so an error releases them in the reverse order.
        auto format = std::make_unique<PixelFormat>(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0u);
        auto console = std::make_unique<Console>();
        console->option("DirectX");
        console->option("fullscreen output");
        console->option("default width 640");
        console->option("default height 480");
        console->open("Zemrik", *format, 0);
        auto surface = std::make_unique<Surface>(kSurfaceWidth, kSurfaceHeight, *format);

        // The scenes load after the window opens, so a failure needs the shutdown that follows.
        const Result loaded = sceneStartup();
        if (!loaded) {
            // Nothing has played yet: close the window before telling why the show cannot start.
            console->close();
            surface.reset();
            console.reset();
            format.reset();
            BASS_Free();
            const std::string text = loaded.text() + "\n";
            MessageBoxA(nullptr, text.c_str(), "Zemrik Error", MB_OK);
            return 1;
        }

        musicClock = 0.0;
        // The replay runs before playback starts, so the timeline has reached the start position
        // when the music begins there.
        if (startPosition > 0) replayUntilStart(*surface);
        BASS_Start();
        if (startPosition > 0) BASS_ChannelSetPosition(musicStream, startPosition, 0);
        BASS_StreamPlay(musicStream, 1, 0);
        musicClock = startPosition / kMusicBytesPerSecond;
        fadeStarted = false;

        runFrameLoop(*console, *surface);

        // Audio stops first, then the window closes and the objects are released in the reverse of
        // their creation order.
        BASS_Stop();
        BASS_Free();
        console->close();
        surface.reset();
        console.reset();
        format.reset();
        return 0;
    } catch (const DynamicError& error) {
        error.report();
        return 1;
    }
}

int currentSceneRow() {
    return sceneIndex;
}
