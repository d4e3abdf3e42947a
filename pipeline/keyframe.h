// Keyframe lookup behind KeyTrack::sample (the sampler itself is declared with KeyTrack).
#pragma once

#include <cstdint>

#include "world/world.h"

// The index of the key that starts the segment holding the whole frame f: the first i with
// keys[i].frame <= f < keys[i + 1].frame, frames compared as unsigned 32-bit values; else 0 when
// f lies before the last key and count - 1 when at or after it. count must be at least 2.
std::uint32_t findKeyIndex(const Key* keys, std::uint32_t count, std::uint32_t f);
