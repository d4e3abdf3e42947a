// Music in (WAV, FLAC, Ogg through libsndfile; MP3 through the show's own decoder) and the
// show's 44100 Hz stereo MP3 out.
#pragma once

#include <string>

bool importMusic(const std::string& source, const std::string& target, std::string& summary, std::string& error);
