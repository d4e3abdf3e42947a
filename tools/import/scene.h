// 3DS scenes from other programs made into what the show reads.
#pragma once

#include <string>
#include <vector>

#include "base/problem.h"

// Reads the scene through the show's own reader, rewrites what other exporters store differently
// (float colours 0..1 as byte colours, the camera bank angle from degrees to radians; with yUp, a
// scene whose second axis points up is turned so that its third does, as 3D Studio has it), gives a
// scene without a camera flight one that circles it, and writes it to target. summary receives
// the line that says what was done, notes what the show will not draw (missing textures, faces
// past what it draws) with the command that fixes each.
Result importScene(const std::string& source, const std::string& target, bool yUp, std::string& summary,
                   std::vector<std::string>& notes);
