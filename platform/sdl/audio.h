// The live music: an SDL2 audio device at 44100 Hz 16-bit stereo, fed from the track libmpg123 decoded.
// Without a usable device the music clock runs on silently in real time.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/music.h"
#include "platform/devices.h"

struct TestClock;

class LiveAudio final : public AudioDevice {
public:
    // The warning for a missing device goes to `notices`, printed once the window is open. With a test
    // clock no device is opened and the position follows that clock.
    LiveAudio(std::vector<std::string>* notices, TestClock* testClock);
    ~LiveAudio() override;

    bool init() override;
    bool createStream(const std::string& path) override;
    void start() override;
    bool setStart(std::int64_t frame) override;
    void play() override;
    std::uint32_t position() override;
    void slideToSilence() override;
    bool isSliding() override;
    void stop() override;
    void free() override;

private:
    using Clock = std::chrono::steady_clock;
    static void feed(void* self, Uint8* stream, int length);
    void fill(std::int16_t* out, std::size_t frames);
    bool openDevice();
    std::int64_t heardFrames();

    std::vector<std::string>* notices_;
    TestClock* testClock_;
    SDL_AudioDeviceID device_ = 0;
    bool audioStarted_ = false;
    bool silent_ = false;  // no device: the clock runs on real time
    std::int64_t bufferFrames_ = 0;
    std::int64_t startFrame_ = 0;  // where play() starts the track (zemrik --start)

    std::vector<std::int16_t> track_;
    // Shared with the audio thread; touched only inside SDL_LockAudioDevice on this side.
    bool playing_ = false;
    std::int64_t handedFrames_ = 0;
    Clock::time_point lastRequest_{};
    Fade fade_;

    Clock::time_point silentStart_{};
    std::int64_t reported_ = 0;  // never report less than before
};
