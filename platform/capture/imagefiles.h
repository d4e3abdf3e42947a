// The capture back-end's output files: frames as PNG, the music as heard as WAV. Each file is written
// whole under a temporary name and renamed when complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes 0x00RRGGBB pixels (rows without gaps) as an 8-bit RGB PNG into out. zlib level 1 with the
// Sub filter: about as fast as deflate goes at a size close to level 6 on these pictures. No time
// stamp, so the same pixels always give the same bytes. False only when libpng fails.
bool encodePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out);

// encodePng written as the file `path`. Returns false with error set on failure.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error);

// Writes interleaved 16-bit stereo samples at 44100 Hz as a WAV file.
bool writeWav(const std::string& path, const std::int16_t* samples, std::size_t count, std::string& error);
