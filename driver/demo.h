// The program's entry point: starts the music and the console, has the scenes load, runs the frame
// loop until the closing volume slide is over, and shuts down.
#pragma once

#include "base/status.h"
#include "base/view.h"
#include "platform/winsys.h"

// Returns the process's exit status: 0 after a normal end (or with no high-resolution counter);
// 1 when start-up fails (an audio error box, a scene that cannot load its data) or the console fails.
// The arguments are not read.
int WinMain(InstanceHandle instance, InstanceHandle previousInstance, char* commandLine, int showCommand);

// The scenes' start-up in the fixed order; stops at the first failure. Tests put their own in its place.
LoadStatus startScenes();
using SceneStartup = LoadStatus (*)();
void useSceneStartup(SceneStartup startup);  // null restores startScenes

// What a back-end may know of the show's progress, from the timeline the driver runs (the back-ends
// reach the driver only through this header): the current row, 0 at start-up; and the music time at
// which the fade-out row starts (the end of the row before it), negative when the table has none.
int currentSceneRow();
MusicClock fadeOutStartTime();
