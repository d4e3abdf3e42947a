// The colour-cycled backdrops of the story and the credits: 8-bit pictures whose values pick one
// of eight colours, the pick moving with the music.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "base/view.h"

// Eight view pixels (0x00RRGGBB, spare byte 0).
using CycleColours = std::array<std::uint32_t, 8>;

// A symmetric ramp from pink-violet to nearly white and back; the two arrays hold the same values.
extern const CycleColours storyCycleColours;
extern const CycleColours creditsCycleColours;

// Colour steps, -7 to 7 (0 to 7 for the music times that occur). storyShift is set by the story
// each frame and reset by initBlendTable; creditsShift by the credits scene.
extern int storyShift;
extern int creditsShift;

// trunc(t * stepsPerSecond) % 8: cut toward zero, remainder with the sign of the dividend.
// The story takes 1.0 step per second of absolute music time, the credits 16.0.
int colourShift(MusicClock t, double stepsPerSecond);

// Fills the whole view: pixel i becomes colours[(picture[i] + shift) & 7]. picture holds at least
// kViewPixels bytes (a 640x360 8-bit picture, palette not used); the spare byte becomes 0.
void drawBackdrop(ViewBuffer view, const std::uint8_t* picture, int shift, const CycleColours& colours);

// Decodes a backdrop picture ("data\\disco2.pcx") into its kViewPixels pixel values; it must be
// an 8-bit picture of exactly 640x360. The message names the file and the problem.
Result loadBackdrop(std::string_view name, std::vector<std::uint8_t>& picture);
