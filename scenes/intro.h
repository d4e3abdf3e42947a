// The intro: six pictures cycled backwards ten times a second under a matte-blended overlay.
#pragma once

#include <cstdint>
#include <vector>

#include "base/problem.h"
#include "base/view.h"

Result loadIntro();
void resetIntro();
void renderIntro(ViewBuffer view, MusicClock t);

// A picture mixed over the view by a per-pixel matte.
struct IntroOverlay {
    int x = 0, y = 0;                   // view position of the top-left pixel
    int width = 0, height = 0;          // pixels; those of the matte file
    std::vector<std::uint32_t> colour;  // width * height view pixels (0x00RRGGBB)
    std::vector<std::uint8_t> matte;    // width * height weights of the picture underneath
};

// Each colour byte d under the overlay becomes T[m * 256 + d] + T[(255 - m) * 256 + s], T the
// BlendTable, m the matte value, s the overlay's colour byte: matte 0 shows the overlay, 255 the
// picture. The spare byte is kept. Only the part inside the view is drawn.
void blendOverlay(ViewBuffer view, const IntroOverlay& overlay);

// The picture shown at music time t: 5 - trunc(t * 10) % 6, so 5, 4, ..., 0, 5, ... each for a
// tenth of a second (t = 1.1 shows picture 0).
int introPictureIndex(MusicClock t);
// The picture drawn by the last renderIntro (0 after resetIntro).
int currentIntroPicture();
// Overlay 1 until 8.8 s of music time, overlay 2 (the logo) from then on.
const IntroOverlay& introOverlay(int number);
