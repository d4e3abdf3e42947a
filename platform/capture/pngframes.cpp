// Ordered parallel PNG encoding. The main thread (the renderer) queues frames and writes the finished
// files in order; workers only encode. A frame equal to the one queued before it (most of the show:
// pictures held for several frames) reuses that frame's bytes instead of being encoded again.
#include "platform/capture/pngframes.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/pendingfile.h"
#include "platform/capture/imagefiles.h"

namespace {

struct Encoding {
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> png;
    bool done = false;
    bool ok = false;
};

struct QueuedFrame {
    std::string path;
    std::shared_ptr<Encoding> encoding;  // shared by consecutive equal frames
};

}  // namespace

struct PngFrameWriter::State {
    int width, height;
    std::size_t maxInFlight;
    std::mutex mutex;
    std::condition_variable workReady, encodingDone;
    std::deque<std::shared_ptr<Encoding>> toEncode;  // guarded by mutex
    bool stopping = false;                           // guarded by mutex
    std::deque<QueuedFrame> queued;                  // main thread only, in frame order
    std::shared_ptr<Encoding> previous;              // main thread only: the last frame queued
    std::vector<std::thread> workers;
    long written = 0;
    long long bytes = 0;
    std::string error;  // the first failure; nothing is written after it

    State(int threads, int w, int h) : width(w), height(h), maxInFlight(static_cast<std::size_t>(threads) * 2 + 2) {
        for (int i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
    }

    ~State() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workReady.notify_all();
        for (std::thread& worker : workers) worker.join();
    }

    void work() {
        for (;;) {
            std::shared_ptr<Encoding> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workReady.wait(lock, [this] { return stopping || !toEncode.empty(); });
                if (stopping) return;
                job = std::move(toEncode.front());
                toEncode.pop_front();
            }
            std::vector<std::uint8_t> png;
            const bool ok = encodePng(job->pixels.data(), width, height, png);
            {
                std::lock_guard<std::mutex> lock(mutex);
                job->png = std::move(png);
                job->ok = ok;
                job->done = true;
            }
            encodingDone.notify_all();
        }
    }

    // Writes the oldest queued frame, waiting for its encoding when `wait` is set. False when it was
    // not ready or a write failed.
    bool writeOldest(bool wait) {
        QueuedFrame& frame = queued.front();
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!frame.encoding->done && !wait) return false;
            encodingDone.wait(lock, [&] { return frame.encoding->done; });
        }
        if (!frame.encoding->ok) {
            error = frame.path + ": PNG encoding failed";
        } else if (writeWholeFile(frame.path, frame.encoding->png.data(), frame.encoding->png.size(), error)) {
            ++written;
            bytes += static_cast<long long>(frame.encoding->png.size());
        }
        queued.pop_front();
        if (!error.empty()) queued.clear();
        return error.empty();
    }
};

PngFrameWriter::PngFrameWriter(int threads, int width, int height)
    : state_(std::make_unique<State>(std::max(threads, 1), width, height)) {}

PngFrameWriter::~PngFrameWriter() = default;

bool PngFrameWriter::add(const std::string& path, const std::uint32_t* pixels, std::string& error) {
    State& s = *state_;
    if (s.error.empty()) {
        const std::size_t count = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
        std::shared_ptr<Encoding> encoding = s.previous;
        if (!encoding || std::memcmp(encoding->pixels.data(), pixels, count * 4) != 0) {
            encoding = std::make_shared<Encoding>();
            encoding->pixels.assign(pixels, pixels + count);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.toEncode.push_back(encoding);
            }
            s.workReady.notify_one();
            s.previous = encoding;
        }
        s.queued.push_back({path, std::move(encoding)});
        while (!s.queued.empty() && s.writeOldest(s.queued.size() > s.maxInFlight)) {
        }
    }
    error = s.error;
    return s.error.empty();
}

bool PngFrameWriter::finish(std::string& error) {
    State& s = *state_;
    while (!s.queued.empty() && s.writeOldest(true)) {
    }
    error = s.error;
    return s.error.empty();
}

long PngFrameWriter::written() const {
    return state_->written;
}

long long PngFrameWriter::bytesWritten() const {
    return state_->bytes;
}
