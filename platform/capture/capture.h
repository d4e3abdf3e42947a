// The capture back-end: the whole show rendered offline on a synthetic music clock, with no window
// and no audio device. Each console update is one frame; frames go to PNG files, the music as heard
// to audio.wav. The same data gives the same bytes on every run.
#pragma once

#include <memory>
#include <string>

#include "platform/devices.h"

struct CaptureSettings {
    std::string folder;   // where frame-NNNNN.png and audio.wav go; must exist
    int fps = 60;         // frames per second of music time
    long firstFrame = 1;  // frames numbered from 1; only firstFrame..lastFrame are written
    long lastFrame = -1;  // -1: to the end
    bool writeFrames = true;
};

class CaptureBackend {
public:
    explicit CaptureBackend(const CaptureSettings& settings);
    ~CaptureBackend();
    Devices devices();
    // True once writing a file has failed; the message has gone to standard error.
    bool failed() const;
    long framesShown() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
