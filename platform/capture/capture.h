// The capture back-end: the whole show rendered offline on a synthetic music clock, with no window
// and no audio device. Each console update is one frame; frames go to PNG files (encoded on worker
// threads, written in order) or into a video with the music of the same frames. The same data gives
// the same bytes on every run.
#pragma once

#include <csignal>
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/musicclock.h"

class Progress;
class VideoWriter;

struct CaptureSettings {
    std::string folder;            // PNG frames and audio.wav go here (it must exist) unless video is set
    VideoWriter* video = nullptr;  // already open: the frames and their music go here instead
    FrameRate fps;                 // frames per second of music time
    long firstFrame = 1;           // frames numbered from 1; only firstFrame..lastFrame are written
    long lastFrame = -1;           // -1: to the end
    bool writeFrames = true;       // false: no frame at all (timing the whole render)
    int encodeThreads = 1;         // PNG encoding threads
    Progress* progress = nullptr;  // told about every frame; may be null
    const volatile std::sig_atomic_t* stopSignal = nullptr;  // nonzero: end the run at the next frame
};

// Thrown out of the console's update when the run must end early. WinMain lets it pass (the show's
// objects are released on the way out); the program's runner catches it and says what was kept.
struct CaptureStop {
    enum Reason { Failed, Interrupted, RangeDone };
    Reason reason;
    std::string message;  // for Failed: "<path>: <problem>"
};

class CaptureBackend {
public:
    explicit CaptureBackend(const CaptureSettings& settings);
    ~CaptureBackend();
    Devices devices();

    // After the run: writes the frames still being encoded, in order. False with error set when one
    // cannot be written.
    bool finishFrames(std::string& error);
    // Writes DIR/audio.wav: the music as heard over the frames written (from the first frame of the
    // range, or the whole show without frames), faded as the show faded it: what a video of the same
    // frames holds.
    bool writeAudio(std::string& error);

    long framesShown() const;    // console updates so far: the show's frames drawn
    long framesWritten() const;  // PNG files completely written
    long long bytesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The number of frames the show lasts at `fps` on this back-end's clock, when its fade-out begins once
// the music time reaches fadeOutStart seconds (the slide started then lasts 1.5 s).
long showFrames(double fadeOutStart, FrameRate fps);
