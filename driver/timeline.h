// Which scene draws each frame: a fixed table of rows, each left once the music time reaches its end.
#pragma once

#include <array>

#include "base/view.h"

// Draws one frame of a scene into the view at music time t (seconds).
using SceneRenderer = void (*)(ViewBuffer view, MusicClock t);

struct SceneEntry {
    SceneRenderer renderer;  // null: the row draws nothing and the surface keeps what it held
    double endTime;          // seconds of music time; the row is left once the time reaches it
};

constexpr int kSceneRows = 7;
using SceneTable = std::array<SceneEntry, kSceneRows>;

// The show: lead-in, intro, story, credits, fade-out over the credits, then two empty rows.
extern const SceneTable sceneTable;

// The current row; 0 at start-up, moved only by advanceTimeline. Never passes the last row.
extern int sceneIndex;

// Set once a volume slide has begun (Escape, or the first fade-out frame); the loop ends when it is over.
extern bool fadeStarted;

// The table the driver runs: sceneTable unless a test has put another in its place.
const SceneTable& activeSceneTable();
void useSceneTable(const SceneTable* table);  // null restores sceneTable

// The music time at which the active table's fade-out row begins (the end of the row before it); 0 when
// it has none.
double fadeOutStartTime();

// Moves to the next row if the current one has ended by time t: at most one row per call, so a jump
// in music time is caught up one row per frame and each row passed over is still drawn once.
void advanceTimeline(MusicClock t);

// Row 4: starts the slide on its first frame (unless Escape already did), and keeps the row before
// it (the credits) drawing meanwhile.
void renderFadeOut(ViewBuffer view, MusicClock t);
