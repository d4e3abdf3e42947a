// Pictures in (PNG, JPEG, BMP, GIF, TGA, PCX) and the show's pictures and textures out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/problem.h"
#include "scenes/datarules.h"

enum class Fit {
    Cover,    // fill the target, cropping what sticks out
    Contain,  // show all of the source, padding the rest
};

// Converts the picture file `source` into what the rule asks for and writes it to target (a path
// whose file name is the rule's). summary receives the one line that says what was done, notes
// what else the creator should know (an animation's other pictures dropped, a matte to redo).
Result importPicture(const std::string& source, const std::string& target, const DataFileRule& rule, Fit fit,
                     bool fitGiven, std::string& summary, std::vector<std::string>& notes);
