// Video export in the Windows build: not carried (FFmpeg is not built for it), so every request is
// answered with where to make a video instead.
#include <string>

#include "platform/capture/video.h"

struct VideoWriter::State {};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::open(const VideoSettings& settings, std::string& error) {
    error = settings.path +
            ": this Windows build has no video export; make the video with the Linux build "
            "(zemrik --video FILE) or record the web version";
    return false;
}

bool VideoWriter::addFrame(const std::uint32_t*, std::string& error) {
    error = "no video export in this build";
    return false;
}

bool VideoWriter::addAudio(const std::int16_t*, std::size_t, std::string& error) {
    error = "no video export in this build";
    return false;
}

bool VideoWriter::finish(std::string& error) {
    error = "no video export in this build";
    return false;
}

void VideoWriter::discard() {}

long VideoWriter::framesWritten() const {
    return 0;
}

long long VideoWriter::fileBytes() const {
    return 0;
}

std::string VideoWriter::description() const {
    return {};
}

// Every name is taken, so the request reaches open() and its answer.
bool isVideoPath(const std::string&) {
    return true;
}
