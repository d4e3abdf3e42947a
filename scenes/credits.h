// The credits: the 3D world's camera flight over the fast colour-cycled backdrop.
#pragma once

#include "driver/status.h"
#include "driver/view.h"

LoadStatus loadCredits();
void resetCredits();
void renderCredits(ViewBuffer view, MusicClock t);
