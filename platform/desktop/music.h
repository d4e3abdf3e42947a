// The music decoded from MP3 and brought to the show's rate, and its samples rendered with the fade that
// ends the show: shared by the live and the capture back-ends and the data check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/musicclock.h"
#include "scenes/datarules.h"
// The show ends about 66 s in; decoding stops here so a long track cannot exhaust memory.
constexpr std::int64_t kMaxDecodedFrames = std::int64_t{kSampleRate} * 600;

// Decodes an MP3 file to 44100 Hz 16-bit stereo (interleaved left, right), whatever its own rate and
// channels. Fails when nothing playable is in the file, with the problem, what the show expects and
// the zemrik-import command that makes a playable file. A file that does not start as an MPEG audio
// stream (after its ID3v2 tags) is refused whole, even if it contains something that looks like one.
Result decodeMp3(const std::string& path, std::vector<std::int16_t>& samples);
// The same from bytes already in memory; name only names them in the problem, which carries no fix.
Result decodeMp3(std::span<const std::uint8_t> bytes, const std::string& name, std::vector<std::int16_t>& samples);

// The same, for the check of a data folder: fails (the problem, what is expected, the fix) when the
// show could not play the file at path as the rule's music.
Result checkMusicFile(const DataFileRule& rule, const std::string& path, std::vector<std::int16_t>& samples);

// The sample rate and channel count of an MP3 stream's first frame; false when the bytes are no
// MPEG audio stream.
bool mp3Format(const std::uint8_t* data, std::size_t size, int& rate, int& channels);

// Interleaved 16-bit samples of one or two channels at `rate` Hz become 44100 Hz stereo: mono is
// doubled, other rates go through a very-high-quality resampler (libsoxr), and 44100 Hz stereo
// is left exactly as it is. False with error set for channel counts or rates it cannot take.
bool resampleToShowRate(std::vector<std::int16_t>& samples, int rate, int channels, std::string& error);

// Writes `frames` stereo frames of the track from `firstFrame` on, faded, into out; silence past the
// end of the track.
void renderMusic(const std::vector<std::int16_t>& track, const Fade& fade, std::int64_t firstFrame, std::int16_t* out,
                 std::size_t frames);
