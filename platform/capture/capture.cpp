// Offline rendering: the console writes PNG frames and advances the music clock; the audio writes WAV.
#include "platform/capture/capture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/capture/imagefiles.h"
#include "platform/desktop/music.h"
#include "platform/ptc.h"

// The shared synthetic clock: after n console updates the music has played n * 176400 / fps bytes,
// rounded down to whole stereo frames, so fractional frames carry over exactly from one frame to the next.
struct CaptureBackend::State final : ConsoleDevice, AudioDevice, SystemDevice {
    CaptureSettings settings;
    std::vector<std::uint32_t> shown;  // the console's copy of the surface
    int width = 0, height = 0;
    bool consoleOpen = false;
    long updates = 0;
    bool failed = false;

    std::vector<std::int16_t> track;
    bool streamPlaying = false;
    long playStartUpdates = 0;
    std::int64_t stoppedAtFrame = -1;
    Fade fade;
    bool wavWritten = false;

    explicit State(const CaptureSettings& s) : settings(s) {}

    std::string framePath(long frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
        return settings.folder + "/" + name;
    }

    // Stereo frames of music played after `updates` console updates.
    std::int64_t musicFrames() const {
        if (!streamPlaying) return 0;
        if (stoppedAtFrame >= 0) return stoppedAtFrame;
        const std::int64_t n = updates - playStartUpdates;
        return n * kSampleRate / settings.fps;
    }

    // ConsoleDevice
    void open(const std::string&, bool, int w, int h) override {
        width = w;
        height = h;
        shown.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
        consoleOpen = true;
    }
    // Whether the update that makes `frame` frames shown writes a file.
    bool writesFrame(long frame) const {
        return settings.writeFrames && frame >= settings.firstFrame &&
               (settings.lastFrame < 0 || frame <= settings.lastFrame);
    }

    // Only the frames that become files are kept: timing a whole render must not time a copy nobody reads.
    void copy(const std::uint32_t* pixels) override {
        if (writesFrame(updates + 1)) std::memcpy(shown.data(), pixels, shown.size() * 4);
    }
    void update() override {
        ++updates;
        if (!writesFrame(updates)) return;
        std::string error;
        if (!writePng(framePath(updates), shown.data(), width, height, error)) {
            failed = true;
            throw DynamicError(error);
        }
    }
    bool keyWaiting() override { return false; }
    int readKey() override { return 0; }
    void close() override { consoleOpen = false; }

    // AudioDevice
    bool init() override { return true; }
    bool createStream(const std::string& path) override {
        std::string error;
        if (decodeMp3(path, track, error)) return true;
        std::fprintf(stderr, "zemrik: %s\n", error.c_str());
        return false;
    }
    void start() override {}
    void play() override {
        streamPlaying = true;
        playStartUpdates = updates;
    }
    std::uint32_t position() override { return static_cast<std::uint32_t>(musicFrames() * kBytesPerFrame); }
    void slideToSilence() override {
        if (!fade.started()) fade.startFrame = musicFrames();
    }
    bool isSliding() override { return fade.started() && musicFrames() < fade.endFrame(); }
    void stop() override {
        if (streamPlaying && stoppedAtFrame < 0) stoppedAtFrame = musicFrames();
    }
    void free() override {
        stop();
        if (!streamPlaying || wavWritten) return;
        wavWritten = true;
        std::vector<std::int16_t> heard(static_cast<std::size_t>(stoppedAtFrame) * 2);
        renderMusic(track, fade, 0, heard.data(), static_cast<std::size_t>(stoppedAtFrame));
        std::string error;
        if (!writeWav(settings.folder + "/audio.wav", heard, error)) {
            failed = true;
            std::fprintf(stderr, "zemrik: %s\n", error.c_str());
        }
    }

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

bool CaptureBackend::failed() const {
    return state_->failed;
}

long CaptureBackend::framesShown() const {
    return state_->updates;
}
