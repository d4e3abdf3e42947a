// Frames encoded as PNG on worker threads and written to their files in the order they were given.
// Each frame is encoded on its own with fixed settings, so the bytes never depend on the thread count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class PngFrameWriter {
public:
    // threads: encoding threads, at least 1. Frames are 0x00RRGGBB, width x height, rows without gaps.
    PngFrameWriter(int threads, int width, int height);
    ~PngFrameWriter();  // waits for the workers; frames not yet written are dropped
    PngFrameWriter(const PngFrameWriter&) = delete;
    PngFrameWriter& operator=(const PngFrameWriter&) = delete;

    // Queues a copy of the pixels for `path`, writing the frames already encoded; waits while too many
    // frames are in flight. Returns false with error set once a write has failed (that frame and the
    // ones after it are not written).
    bool add(const std::string& path, const std::uint32_t* pixels, std::string& error);
    // Writes every queued frame; false with error set as for add.
    bool finish(std::string& error);
    // Files completely written so far.
    long written() const;
    long long bytesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
