// The intro: six pictures cycled backwards ten times a second under a matte-blended overlay.
#pragma once

#include "driver/status.h"
#include "driver/view.h"

LoadStatus loadIntro();
void resetIntro();
void renderIntro(ViewBuffer view, MusicClock t);
