// Times in a track as people write them on the command line and read them in the import's lines.
#include "tracktime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<double> parseTrackTime(const std::string& text) {
    const auto number = [](const std::string& s, double& value) {
        if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos ||
            std::count(s.begin(), s.end(), '.') > 1 || s == ".")
            return false;
        value = std::strtod(s.c_str(), nullptr);
        return std::isfinite(value);
    };
    const std::size_t colon = text.find(':');
    double minutes = 0.0, seconds = 0.0;
    if (colon == std::string::npos) {
        if (!number(text, seconds)) return std::nullopt;
        return seconds;
    }
    const std::string left = text.substr(0, colon), right = text.substr(colon + 1);
    if (left.find('.') != std::string::npos || !number(left, minutes) || right.size() < 2 || right[0] == '.' ||
        right[1] == '.' || !number(right, seconds) || seconds >= 60.0)
        return std::nullopt;
    return minutes * 60.0 + seconds;
}

std::string trackTimeText(double seconds) {
    if (!(seconds < 1e9)) {  // past any track: as seconds, so the tenths cannot overflow
        char text[48];
        std::snprintf(text, sizeof text, "%g s", seconds);
        return text;
    }
    const auto tenths = static_cast<long long>(std::llround(std::max(0.0, seconds) * 10.0));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}
