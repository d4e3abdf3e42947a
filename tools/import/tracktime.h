// Times in a track as people write them on the command line and read them in the import's lines.
#pragma once

#include <optional>
#include <string>

// Seconds from "75", "75.5", "1:15" or "1:15.5" (minutes, then two digits of seconds below 60);
// nothing for anything else, negative or not finite.
std::optional<double> parseTrackTime(const std::string& text);

// "1:05.5": minutes and seconds to a tenth, as the import's lines show track times.
std::string trackTimeText(double seconds);
