// Progress lines and the summary of an offline run.
#include "platform/capture/progress.h"

#include <cstdio>

#include "base/printable.h"

Progress::Progress(const ProgressSettings& settings)
    : settings_(settings), start_(std::chrono::steady_clock::now()), lastShown_(start_) {}

double Progress::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::frameDone(long frame) {
    if (settings_.quiet) return;
    const auto now = std::chrono::steady_clock::now();
    // Frame 1 only starts the clock. The rate then leaves out start-up and the first frame's cost,
    // and nothing is shown yet.
    if (frame <= 1) {
        firstFrame_ = lastShown_ = now;
        return;
    }
    // Music time after the frame, exactly as the clock counts it.
    const auto musicAfter = [&](long frames) {
        return static_cast<double>(syntheticMusicFrames(frames, settings_.fps)) / kSampleRate;
    };
    // Whole ten-second stretches of music after this frame: 25 s of music gives 2. Off a terminal,
    // a line is printed only when this number changes.
    const long tenSeconds = static_cast<long>(syntheticMusicFrames(frame, settings_.fps) / (10 * kSampleRate));
    if (settings_.terminal) {
        // On a terminal the line is redrawn at most four times a second, whatever the music time.
        if (now - lastShown_ < std::chrono::milliseconds(250)) return;
    } else if (tenSeconds == lastTenSeconds_) {
        return;
    }
    lastShown_ = now;
    lastTenSeconds_ = tenSeconds;
    const double seconds = std::chrono::duration<double>(now - firstFrame_).count();
    // frame - 1 frames have been drawn since firstFrame_. So frame 101, reached 4 s after frame 1,
    // gives 25 fps.
    const double rate = seconds > 0 ? static_cast<double>(frame - 1) / seconds : 0.0;
    const double music = musicAfter(frame);
    char text[160];
    // A frame past the expected total falls back to the shorter line, with no total and no time
    // left.
    if (settings_.expectedFrames > 0 && frame <= settings_.expectedFrames) {
        // Frames still to draw at the current rate: 500 left at 25 fps gives 20 s.
        const double left = rate > 0 ? static_cast<double>(settings_.expectedFrames - frame) / rate : 0.0;
        std::snprintf(text, sizeof text, "zemrik: frame %ld of %ld, %.1f s of %.1f s, %.0f fps, %.0f s left", frame,
                      settings_.expectedFrames, music, musicAfter(settings_.expectedFrames), rate, left);
    } else {
        std::snprintf(text, sizeof text, "zemrik: frame %ld, %.1f s, %.0f fps", frame, music, rate);
    }
    if (settings_.terminal) {
        // Back to the start of the line and erase what was there.
        std::fprintf(stderr, "\r%s\033[K", text);
        lineOpen_ = true;
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
    std::fflush(stderr);
}

void Progress::clear() {
    // Only frameDone's terminal branch opens a line, so off a terminal this does nothing.
    if (!lineOpen_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    lineOpen_ = false;
}

void Progress::summary(const std::string& text) {
    clear();
    if (!settings_.quiet) printMessage(text);
}

void Progress::error(const std::string& text) {
    clear();
    // This ignores quiet.
    printMessage(text);
}
