// The multiply table shared by the 2D scenes: every 8-bit by 8-bit blend of the intro and the story.
#pragma once

#include <array>
#include <cstdint>

#include "base/view.h"

// Entry [a * 256 + b] = a * b / 256, rounded down: symmetric, 0 when a or b is 0, at most 254
// (255 * 255), so a multiply by full intensity darkens by one step. Every 8-bit by 8-bit
// multiply of the 2D scenes is defined by this table; vector paths reproduce it exactly.
using BlendTable = std::array<std::uint8_t, 65536>;

// Builds the 65536-byte multiply table (entry [a * 256 + b] = a * b / 256, rounded down) and
// resets the story's stage and colour shift. Called once at start-up.
void initBlendTable();

// The table built by initBlendTable (all zero before).
const BlendTable& blendTable();
