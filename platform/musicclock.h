// The music's time as every back-end keeps it: 44100 Hz stereo frames, the volume slide that ends the
// show, and the synthetic clock that offline runs and tests step the show by.
#pragma once

#include <cstdint>

#include "base/view.h"

constexpr std::int64_t kFadeFrames = kSampleRate * 3 / 2;  // the slide to silence lasts 1.5 s

// The volume slide: full volume before startFrame, then linearly down to silence over kFadeFrames.
struct Fade {
    std::int64_t startFrame = -1;  // -1: no slide has begun

    bool started() const { return startFrame >= 0; }
    // Volume applied to stereo frame n, in 1/kFadeFrames steps: kFadeFrames is full volume.
    std::int64_t gain(std::int64_t frame) const {
        if (!started() || frame < startFrame) return kFadeFrames;
        if (frame >= endFrame()) return 0;
        return endFrame() - frame;
    }
    // The frame from which everything is silent; only meaningful once started.
    std::int64_t endFrame() const { return startFrame + kFadeFrames; }
};

// An offline frame rate as a fraction: num / den frames a second, such as 60 / 1, or 30000 / 1001 for
// the 29.97 of NTSC video.
struct FrameRate {
    int num = 60;
    int den = 1;

    constexpr FrameRate() = default;
    constexpr FrameRate(int frames, int seconds = 1) : num(frames), den(seconds) {}  // a whole number: N / 1
    friend constexpr bool operator==(FrameRate, FrameRate) = default;
};

// Stereo frames of music played after `updates` console updates at `rate`, rounded down: frame k of a
// run shows the music at (k - 1) * den / num seconds, and the fractions carry over exactly from one
// frame to the next.
constexpr std::int64_t syntheticMusicFrames(std::int64_t updates, FrameRate rate) {
    return updates * kSampleRate * rate.den / rate.num;
}
constexpr std::int64_t syntheticMusicFrames(std::int64_t updates, int fps) {
    return syntheticMusicFrames(updates, FrameRate{fps, 1});
}

// The synthetic music clock that offline runs and tests step the show by: the music advances only with
// console updates, syntheticMusicFrames(updates since play, rate) stereo frames after them, so the same
// run gives the same times on every machine. The slide and the stop run on the same clock.
class SyntheticClock {
public:
    SyntheticClock() = default;
    explicit SyntheticClock(FrameRate rate) : rate_(rate) {}

    // One console update: the next frame's music time moves on by one frame of `rate`.
    void update() { ++updates_; }
    long updates() const { return updates_; }
    // The music starts from the current update on.
    void play() {
        playing_ = true;
        playStart_ = updates_;
    }
    void startFade() {
        if (!fade_.started()) fade_.startFrame = frames();
    }
    // The position freezes where it is, once; a clock that never played has nothing to stop.
    void stop() {
        if (playing_ && stoppedAt_ < 0) stoppedAt_ = frames();
    }

    // Stereo frames played after `n` console updates, ignoring a stop: 0 before play().
    std::int64_t framesAt(long n) const { return playing_ ? syntheticMusicFrames(n - playStart_, rate_) : 0; }
    // Stereo frames played so far.
    std::int64_t frames() const { return stoppedAt_ >= 0 ? stoppedAt_ : framesAt(updates_); }
    // The stream's byte position.
    std::uint32_t bytes() const { return static_cast<std::uint32_t>(frames() * kBytesPerFrame); }
    bool sliding() const { return fade_.started() && frames() < fade_.endFrame(); }
    const Fade& fade() const { return fade_; }

private:
    FrameRate rate_;
    long updates_ = 0;
    long playStart_ = 0;  // updates_ when the music started
    bool playing_ = false;
    std::int64_t stoppedAt_ = -1;  // frames() when stopped; -1: running
    Fade fade_;
};

// A music time as given on the command line, exactly: num / den seconds (den a power of ten).
struct ExactSeconds {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

// Stereo frames of music before time t, rounded down.
constexpr std::int64_t musicFramesBefore(ExactSeconds t) {
    return t.num * kSampleRate / t.den;
}

// The first frame, counted from 1, whose music time (k - 1) * den / num is at or after t.
constexpr long firstFrameFrom(ExactSeconds t, FrameRate rate) {
    const std::int64_t top = t.num * rate.num, bottom = t.den * rate.den;
    return static_cast<long>((top + bottom - 1) / bottom) + 1;
}
