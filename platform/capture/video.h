// One video file with its music, through the FFmpeg libraries. The container follows the extension:
// .mp4 (H.264 + AAC), .mkv (H.264 + FLAC, the music exactly as heard), .webm (VP9 + Opus). Frames are
// enlarged by a whole factor with nearest-neighbour pixels before encoding. The file is written under
// a temporary name and appears only once finish() succeeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct VideoSettings {
    std::string path;
    int fps = 60;
    int scale = 2;                  // 1 to 4
    int width = 640, height = 480;  // the frames given, 0x00RRGGBB, rows without gaps
};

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
