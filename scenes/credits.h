// The credits: the 3D world's camera flight over the fast colour-cycled backdrop.
#pragma once

#include "base/problem.h"
#include "base/view.h"

Result loadCredits();
void resetCredits();
void renderCredits(ViewBuffer view, MusicClock t);

class World;
// The scene time (seconds since the first credits frame) that the last renderCredits passed to
// the world, and the loaded world (null before a successful loadCredits); for tests and benches.
float creditsSceneTime();
const World* creditsLoadedWorld();
