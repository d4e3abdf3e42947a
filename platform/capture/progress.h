// What a long offline run tells the person waiting for it, on standard error. On a terminal one line
// that keeps updating (frames done of the total, music time, frames per second, time left); otherwise
// one line every ten seconds of music. Every message is one line starting "zemrik: ".
#pragma once

#include <chrono>
#include <string>

#include "platform/musicclock.h"

struct ProgressSettings {
    bool quiet = false;     // no progress and no summary; errors are still reported
    bool terminal = false;  // standard error is a terminal: one updating line
    FrameRate fps;
    long expectedFrames = 0;  // the show's length in frames; 0 when unknown
};

class Progress {
public:
    explicit Progress(const ProgressSettings& settings);
    // Called after every frame the show has drawn (1, 2, ...).
    void frameDone(long frame);
    // Ends the updating line, so the next message starts on a line of its own.
    void clear();
    // The closing line of a successful run, unless quiet.
    void summary(const std::string& text);
    // Always shown, quiet or not.
    void error(const std::string& text);
    // Seconds since the progress began.
    double elapsed() const;

private:
    ProgressSettings settings_;
    std::chrono::steady_clock::time_point start_, lastShown_;
    std::chrono::steady_clock::time_point firstFrame_;  // the rate counts from here, not from start-up
    long lastTenSeconds_ = 0;
    bool lineOpen_ = false;
};
