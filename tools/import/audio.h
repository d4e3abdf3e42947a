// Music in (WAV, FLAC, Ogg, AIFF through libsndfile; MP3 through the show's own decoder) and the
// show's 44100 Hz stereo MP3 out: the part of the track the show plays, faded where the show fades.
#pragma once

#include <string>
#include <vector>

#include "base/problem.h"

// Converts the music file `source` into the show's tune at target, taking the track from `from`
// seconds on. summary receives the line that says what was done, notes what the creator should
// know (the part the show plays, a short or damaged track, clipped samples).
Result importMusic(const std::string& source, const std::string& target, double from, std::string& summary,
                   std::vector<std::string>& notes);
