// MP3 encoding through libmp3lame: the show's music out of the import, and test tracks.
#pragma once

#include <cstdint>
#include <vector>

struct Mp3Settings {
    int rate = 44100;
    int channels = 2;         // 1 or 2, interleaved in the input
    int kbps = 192;           // constant bit rate
    bool freeFormat = false;  // no bit rate in the frame headers: the stream's length tells it
    bool infoFrame = true;    // a first Xing/LAME frame with the exact length and encoder delay
};

// Encodes interleaved 16-bit samples; empty when the encoder refuses the settings.
std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, const Mp3Settings& settings);
