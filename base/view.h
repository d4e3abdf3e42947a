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
constexpr double kMusicBytesPerSecond = 176400.0;         // 44100 Hz, 2 channels, 16 bits

// Row 60 of the locked surface: 360 rows of 640 pixels with no gap, 0x00RRGGBB
// (bytes blue, green, red, spare). Valid only between lock and unlock.
using ViewBuffer = std::uint32_t*;

// Music time in seconds: the stream's byte position / 176400.0; 0.0 for the first frame.
using MusicClock = double;
