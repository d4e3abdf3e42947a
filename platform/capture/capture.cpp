// Offline rendering: the console hands frames to the PNG writer or the video and advances the music
// clock; the audio goes to WAV, or into the video frame by frame.
#include "platform/capture/capture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "base/printable.h"
#include "platform/capture/imagefiles.h"
#include "platform/capture/pngframes.h"
#include "platform/capture/progress.h"
#include "platform/capture/video.h"
#include "platform/desktop/music.h"
#include "platform/ptc.h"

struct CaptureBackend::State final : ConsoleDevice, AudioDevice, SystemDevice {
    CaptureSettings settings;
    std::vector<std::uint32_t> shown;  // the console's copy of the surface
    int width = 0, height = 0;
    std::optional<PngFrameWriter> pngs;
    std::vector<std::int16_t> slice;  // one frame's music, for the video

    std::vector<std::int16_t> track;
    SyntheticClock clock;  // each console update is one frame of settings.fps

    explicit State(const CaptureSettings& s) : settings(s), clock(s.fps) {}

    std::string framePath(long frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
        return settings.folder + "/" + name;
    }

    // ConsoleDevice
    void open(const std::string&, bool, int w, int h) override {
        width = w;
        height = h;
        shown.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
        if (!settings.video && settings.writeFrames) pngs.emplace(settings.encodeThreads, w, h);
    }
    // Whether the update that makes `frame` frames shown writes it.
    bool writesFrame(long frame) const {
        return settings.writeFrames && frame >= settings.firstFrame &&
               (settings.lastFrame < 0 || frame <= settings.lastFrame);
    }

    // Only the frames that are written are copied: timing a whole render must not time a copy nobody reads.
    void copy(const std::uint32_t* pixels) override {
        if (writesFrame(clock.updates() + 1)) std::memcpy(shown.data(), pixels, shown.size() * 4);
    }
    void update() override {
        if (settings.stopSignal && *settings.stopSignal) throw CaptureStop{CaptureStop::Interrupted, ""};
        clock.update();
        const long updates = clock.updates();
        if (writesFrame(updates)) {
            std::string error;
            if (!writeFrame(updates, error)) throw CaptureStop{CaptureStop::Failed, error};
        }
        if (settings.progress) settings.progress->frameDone(updates);
        // Nothing after the last frame of the range would be kept: the run is over.
        if (settings.writeFrames && settings.lastFrame > 0 && updates >= settings.lastFrame)
            throw CaptureStop{CaptureStop::RangeDone, ""};
    }
    bool writeFrame(long frame, std::string& error) {
        if (pngs) return pngs->add(framePath(frame), shown.data(), error);
        if (!settings.video->addFrame(shown.data(), error)) return false;
        // The music this frame is shown over. A slide can only begin at or after its end, so this
        // stretch is final now: it is exactly the stretch audio.wav holds for the same frame.
        const std::int64_t from = clock.framesAt(frame - 1), to = clock.framesAt(frame);
        slice.resize(static_cast<std::size_t>(to - from) * 2);
        renderMusic(track, clock.fade(), from, slice.data(), static_cast<std::size_t>(to - from));
        return settings.video->addAudio(slice.data(), static_cast<std::size_t>(to - from), error);
    }
    bool keyWaiting() override { return false; }
    int readKey() override { return 0; }
    void close() override {}

    // AudioDevice
    bool init() override { return true; }
    bool createStream(const std::string& path) override {
        const Result decoded = decodeMp3(path, track);
        if (decoded) return true;
        printMessage(decoded.text());
        return false;
    }
    void start() override {}
    void play() override { clock.play(); }
    std::uint32_t position() override { return clock.bytes(); }
    void slideToSilence() override { clock.startFade(); }
    bool isSliding() override { return clock.sliding(); }
    void stop() override { clock.stop(); }
    void free() override { stop(); }

    // SystemDevice: the message text has already gone to standard error; there is nobody to click.
    void messageBox(const std::string&, const std::string&) override {}
    std::int64_t counterFrequency() override { return 1000000000; }
};

CaptureBackend::CaptureBackend(const CaptureSettings& settings) : state_(std::make_unique<State>(settings)) {}

CaptureBackend::~CaptureBackend() = default;

Devices CaptureBackend::devices() {
    State* s = state_.get();
    return {s, s, s};
}

bool CaptureBackend::finishFrames(std::string& error) {
    return !state_->pngs || state_->pngs->finish(error);
}

bool CaptureBackend::writeAudio(std::string& error) {
    State& s = *state_;
    const std::int64_t from =
        s.settings.writeFrames ? std::min(s.clock.framesAt(s.settings.firstFrame - 1), s.clock.frames()) : 0;
    const std::int64_t frames = s.clock.frames() - from;
    std::vector<std::int16_t> heard(static_cast<std::size_t>(frames) * 2);
    renderMusic(s.track, s.clock.fade(), from, heard.data(), static_cast<std::size_t>(frames));
    return writeWav(s.settings.folder + "/audio.wav", heard.data(), heard.size(), error);
}

long CaptureBackend::framesShown() const {
    return state_->clock.updates();
}

long CaptureBackend::framesWritten() const {
    return state_->pngs ? state_->pngs->written() : 0;
}

long long CaptureBackend::bytesWritten() const {
    return state_->pngs ? state_->pngs->bytesWritten() : 0;
}

long showFrames(double fadeOutStart, FrameRate fps) {
    // The timeline enters the fade-out row after the first update whose clock reaches fadeOutStart; the
    // next frame starts the slide at that position, and the run ends with the first update past its end.
    long n = 0;
    while (static_cast<double>(syntheticMusicFrames(n, fps) * kBytesPerFrame) / kMusicBytesPerSecond < fadeOutStart)
        ++n;
    const std::int64_t end = syntheticMusicFrames(n, fps) + kFadeFrames;
    while (syntheticMusicFrames(n, fps) < end) ++n;
    return n;
}
