// The story: greyscale sprites multiplied onto the colour-cycled backdrop, in timed stages.
#pragma once

#include "driver/status.h"
#include "driver/view.h"

LoadStatus loadStory();
void renderStory(ViewBuffer view, MusicClock t);
