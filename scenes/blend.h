// The multiply table shared by the 2D scenes, and the colour-cycled backdrops.
#pragma once

#include <cstdint>

#include "driver/view.h"

// Builds the 65536-byte multiply table (entry [a * 256 + b] = a * b / 256, rounded down) and
// resets the story's stage and colour shift. Called once at start-up.
void initBlendTable();
