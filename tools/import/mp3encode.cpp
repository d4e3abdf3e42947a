// MP3 encoding through libmp3lame.
#include "mp3encode.h"

#include <lame/lame.h>

#include <algorithm>

std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, const Mp3Settings& settings) {
    lame_t lame = lame_init();
    // A failed init returns empty, the same answer as refused settings.
    if (lame == nullptr) return {};
    lame_set_in_samplerate(lame, settings.rate);
    lame_set_out_samplerate(lame, settings.rate);
    lame_set_num_channels(lame, settings.channels);
    lame_set_mode(lame, settings.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, settings.kbps);
    lame_set_free_format(lame, settings.freeFormat ? 1 : 0);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, settings.infoFrame ? 1 : 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<std::uint8_t> mp3;
    // One output buffer serves every chunk, the flush and the info frame.
    std::vector<unsigned char> buffer(1 << 20);
    // Integer division drops a last frame that lacks some of its channels.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(settings.channels);
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<short> left(kChunk), right(kChunk);
    for (std::size_t at = 0; at < frames; at += kChunk) {
        const std::size_t n = std::min(kChunk, frames - at);
        for (std::size_t i = 0; i < n; ++i) {
            // Stereo input splits into its two channels; for mono, channels - 1 is 0, so left and
            // right read the same sample.
            left[i] = samples[(at + i) * settings.channels];
            right[i] = samples[(at + i) * settings.channels + settings.channels - 1];
        }
        const int written = lame_encode_buffer(lame, left.data(), right.data(), static_cast<int>(n), buffer.data(),
                                               static_cast<int>(buffer.size()));
        // Only positive counts are appended; a call can return 0 while LAME holds samples back for
        // a later frame.
        if (written > 0) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed > 0) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
    if (settings.infoFrame) {
        // With the info tag on, the stream starts with a frame kept for it; the finished tag
        // overwrites those first bytes, and only when it fits inside the output.
        const std::size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
        if (tagSize > 0 && tagSize <= mp3.size()) std::copy(buffer.begin(), buffer.begin() + tagSize, mp3.begin());
    }
    lame_close(lame);
    return mp3;
}
