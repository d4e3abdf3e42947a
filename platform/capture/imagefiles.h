// The capture back-end's output files: frames as PNG, the music as heard as WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 0x00RRGGBB pixels (rows without gaps) as an 8-bit RGB PNG. Fast zlib level, no time stamp,
// so the same pixels always give the same bytes. Returns false with error set on failure.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error);

// Writes interleaved 16-bit stereo samples at 44100 Hz as a WAV file.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, std::string& error);
