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

// Stereo frames of music played after `updates` console updates at `fps` frames a second, rounded
// down: frame k of a run shows the music at (k - 1) / fps, and the fractions carry over exactly from
// one frame to the next.
constexpr std::int64_t syntheticMusicFrames(std::int64_t updates, int fps) {
    return updates * kSampleRate / fps;
}
