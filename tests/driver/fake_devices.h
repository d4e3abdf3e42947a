// Scripted devices for driving WinMain in tests: keys arrive at chosen frames, positions follow a
// script, and the slide lasts a chosen number of polls. Everything the driver asks is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "driver/timeline.h"
#include "platform/devices.h"
#include "platform/ptc.h"

struct FakeConsole : ConsoleDevice {
    bool opened = false, closed = false, fullscreen = false;
    std::string title;
    int updates = 0;
    std::map<int, std::vector<int>> keysAfterFrame;  // pushed by the update of that frame (from 1)
    std::deque<int> waiting;
    std::vector<int> keyReadAtFrame;  // the frame in which each key was read
    int throwAtUpdate = 0;            // nonzero: that update throws DynamicError
    std::vector<std::uint32_t> lastCopy;

    void open(const std::string& t, bool full, int, int) override {
        opened = true;
        title = t;
        fullscreen = full;
    }
    void copy(const std::uint32_t* pixels) override { lastCopy.assign(pixels, pixels + 640 * 480); }
    void update() override {
        ++updates;
        if (updates == throwAtUpdate) throw DynamicError("fake console lost");
        for (int key : keysAfterFrame[updates]) waiting.push_back(key);
    }
    bool keyWaiting() override { return !waiting.empty(); }
    int readKey() override {
        keyReadAtFrame.push_back(updates);
        const int key = waiting.front();
        waiting.pop_front();
        return key;
    }
    void close() override { closed = true; }
};

struct FakeAudio : AudioDevice {
    bool initResult = true, streamResult = true;
    std::string streamPath;
    std::vector<std::uint32_t> positions;  // returned one per call; the last one repeats
    std::size_t nextPosition = 0;
    int slides = 0;
    int slidePollsLeft = 3;  // isSliding() is true for this many polls after the first slide
    bool started = false, playing = false, stopped = false, freed = false;
    std::vector<std::string> calls;

    bool init() override {
        calls.push_back("init");
        return initResult;
    }
    bool createStream(const std::string& path) override {
        calls.push_back("createStream");
        streamPath = path;
        return streamResult;
    }
    void start() override {
        calls.push_back("start");
        started = true;
    }
    std::int64_t startFrame = 0;
    bool setStart(std::int64_t frame) override {
        calls.push_back("setStart");
        startFrame = frame;
        return true;
    }
    void play() override {
        calls.push_back("play");
        playing = true;
    }
    std::uint32_t position() override {
        if (positions.empty()) return 0;
        const std::uint32_t p = positions[std::min(nextPosition, positions.size() - 1)];
        ++nextPosition;
        return p;
    }
    void slideToSilence() override { ++slides; }
    bool isSliding() override {
        if (slides == 0) return false;
        if (slidePollsLeft == 0) return false;
        --slidePollsLeft;
        return true;
    }
    void stop() override {
        calls.push_back("stop");
        stopped = true;
    }
    void free() override {
        calls.push_back("free");
        freed = true;
    }
};

struct FakeSystem : SystemDevice {
    std::int64_t frequency = 1000;
    std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
    void messageBox(const std::string& text, const std::string& caption) override { boxes.emplace_back(text, caption); }
    std::int64_t counterFrequency() override { return frequency; }
};

// Byte position of a music time, as the audio device would report it.
inline std::uint32_t bytesAt(double seconds) {
    return static_cast<std::uint32_t>(seconds * kMusicBytesPerSecond + 0.5);
}
