// One video file with its music, through the FFmpeg libraries. The container follows the extension:
// .mp4 (H.264 + AAC), .mkv (H.264 + FLAC, the music exactly as heard; FFV1 + FLAC when lossless),
// .webm (VP9 + Opus). Frames are enlarged by a whole factor with nearest-neighbour pixels before
// encoding, into a larger frame between black bars if asked. The file is written under a temporary
// name and appears only once finish() succeeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/musicclock.h"

struct VideoSettings {
    std::string path;
    FrameRate fps;
    int scale = 2;                  // 1 to 4; with a frame size, chosen to fit it
    int width = 640, height = 480;  // the frames given, 0x00RRGGBB, rows without gaps
    // The video's frame, even sides (1920x1080): the picture enlarged by the largest whole scale that
    // fits, centred between black bars. 0: the enlarged picture is the frame.
    int frameWidth = 0, frameHeight = 0;
    bool lossless = false;  // .mkv only: FFV1 in RGB, every decoded frame the given pixels exactly
    int quality = -1;       // constant quality (CRF) of H.264 or VP9; -1 for the defaults, 18 and 28
};

// Where the enlarged picture lies in a video's frame.
struct VideoPlacement {
    int scale = 1;
    int frameWidth = 0, frameHeight = 0;
    int left = 0, top = 0;  // even, so 4:2:0 colour blocks never straddle the picture's edge
};
// The largest whole scale at which width x height fits the frame (at least 1), centred; the frame is the
// enlarged picture when frameWidth is 0.
VideoPlacement placePicture(int width, int height, int scale, int frameWidth, int frameHeight);

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();  // discards a file not finished
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Chooses the container and encoders, creates the temporary file and writes the header. Each
    // function returns false with error "<path>: <problem>" on failure.
    bool open(const VideoSettings& settings, std::string& error);
    // The next frame; each lasts 1/fps second.
    bool addFrame(const std::uint32_t* pixels, std::string& error);
    // The next stretch of music: interleaved 16-bit stereo at 44100 Hz.
    bool addAudio(const std::int16_t* samples, std::size_t frames, std::string& error);
    // Drains the encoders, writes the index and renames the file to its final name.
    bool finish(std::string& error);
    // Removes the temporary file; nothing appears under the final name.
    void discard();

    long framesWritten() const;
    long long fileBytes() const;  // after finish()
    // What went into the file, for messages: "H.264 1280x960 + AAC".
    std::string description() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when `path` ends in an extension open() accepts (.mp4, .mkv, .webm, any letter case).
bool isVideoPath(const std::string& path);
