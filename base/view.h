// The letterboxed view every scene draws into, and the music clock that times it.
#pragma once

#include <cstdint>

constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 480;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 360;
constexpr int kViewPixels = kViewWidth * kViewHeight;     // 230400
constexpr int kViewBytes = kViewPixels * 4;               // 921600
constexpr int kViewOffsetBytes = 60 * kSurfaceWidth * 4;  // 153600: surface row 60
// The music as every back-end plays it, whatever the file's own rate: 44100 stereo frames a second,
// 16 bits each side, so 176400 bytes to the second.
constexpr int kSampleRate = 44100;
constexpr int kBytesPerFrame = 4;  // one stereo frame: left and right, 16 bits each
constexpr double kMusicBytesPerSecond = kSampleRate * kBytesPerFrame;

// Row 60 of the locked surface: 360 rows of 640 pixels with no gap, 0x00RRGGBB
// (bytes blue, green, red, spare). Valid only between lock and unlock.
using ViewBuffer = std::uint32_t*;

// Music time in seconds: the stream's byte position / 176400.0; 0.0 for the first frame.
using MusicClock = double;
