// The live music on an SDL2 audio device. Position while playing: the frames handed to the device less
// the one buffer it still holds, plus the real time since it last asked for more (capped at that
// buffer), so the clock moves smoothly between the device's requests. Without a device, real time since
// play() alone.
#include "platform/sdl/audio.h"

#include <algorithm>
#include <cstdio>

#include "base/printable.h"
#include "platform/sdl/chatter.h"
#include "platform/sdl/testclock.h"

LiveAudio::LiveAudio(std::vector<std::string>* notices, TestClock* testClock)
    : notices_(notices), testClock_(testClock) {}

LiveAudio::~LiveAudio() {
    free();
}

void LiveAudio::feed(void* self, Uint8* stream, int length) {
    static_cast<LiveAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                        static_cast<std::size_t>(length) / kBytesPerFrame);
}

void LiveAudio::fill(std::int16_t* out, std::size_t frames) {
    if (!playing_) {
        std::fill(out, out + frames * 2, std::int16_t{0});
        return;
    }
    renderMusic(track_, fade_, handedFrames_, out, frames);
    handedFrames_ += static_cast<std::int64_t>(frames);
    lastRequest_ = Clock::now();
}

bool LiveAudio::init() {
    if (testClock_) return true;
    // The sound libraries under SDL print their whole search for a card; on a machine without one the
    // single warning below says all that matters, once the show is sure to run.
    if (withoutChatter([this] { return openDevice(); })) return true;
    notices_->push_back(std::string("no audio device (") + SDL_GetError() + "); the music plays silently");
    silent_ = true;
    return true;
}

bool LiveAudio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 2048;
    want.callback = feed;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    bufferFrames_ = have.samples;
    return true;
}

bool LiveAudio::createStream(const std::string& path) {
    const Result decoded = decodeMp3(path, track_);
    if (decoded) return true;
    printMessage(decoded.text());
    return false;
}

void LiveAudio::start() {
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

bool LiveAudio::setStart(std::int64_t frame) {
    startFrame_ = std::max<std::int64_t>(frame, 0);
    return true;
}

void LiveAudio::play() {
    if (testClock_) {
        testClock_->music.play();
        return;
    }
    if (silent_) {
        silentStart_ = Clock::now();
        playing_ = true;
        return;
    }
    SDL_LockAudioDevice(device_);
    playing_ = true;
    handedFrames_ = startFrame_;
    lastRequest_ = Clock::now();
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

static std::int64_t framesSince(std::chrono::steady_clock::time_point then) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - then).count();
    return elapsed * kSampleRate / 1000000;
}

std::int64_t LiveAudio::heardFrames() {
    // From where play() started: never before it, even before the device has asked for anything.
    std::int64_t heard = startFrame_;
    if (testClock_) {
        heard += testClock_->music.frames();
    } else if (silent_) {
        heard += playing_ ? framesSince(silentStart_) : 0;
    } else {
        SDL_LockAudioDevice(device_);
        if (playing_ && handedFrames_ > startFrame_) {
            heard = std::max(startFrame_,
                             handedFrames_ - bufferFrames_ + std::min(framesSince(lastRequest_), bufferFrames_));
        }
        SDL_UnlockAudioDevice(device_);
    }
    reported_ = std::max(reported_, heard);
    return reported_;
}

std::uint32_t LiveAudio::position() {
    return static_cast<std::uint32_t>(heardFrames() * kBytesPerFrame);
}

void LiveAudio::slideToSilence() {
    if (testClock_) {
        testClock_->music.startFade();
        return;
    }
    if (silent_) {
        if (!fade_.started()) fade_.startFrame = heardFrames();
        return;
    }
    SDL_LockAudioDevice(device_);
    // The fade begins with the next frame handed to the device: what it already holds plays on.
    if (!fade_.started()) fade_.startFrame = handedFrames_;
    SDL_UnlockAudioDevice(device_);
}

bool LiveAudio::isSliding() {
    if (testClock_) return testClock_->music.sliding();
    if (!fade_.started()) return false;
    return heardFrames() < fade_.endFrame();
}

void LiveAudio::stop() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
}

void LiveAudio::free() {
    if (device_) withoutChatter([this] { SDL_CloseAudioDevice(device_); });
    device_ = 0;
    if (audioStarted_) withoutChatter([] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
    audioStarted_ = false;
}
