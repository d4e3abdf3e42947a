// The program's entry point: starts the music and the console, has the scenes load, runs the frame
// loop until the closing volume slide is over, and shuts down.
#pragma once

#include <cstdint>

#include "base/problem.h"
#include "base/view.h"
#include "platform/winsys.h"

// Returns the process's exit status: 0 after a normal end (or with no high-resolution counter);
// 1 when start-up fails (an audio error box, a scene that cannot load its data) or the console fails.
// The arguments are not read.
int WinMain(InstanceHandle instance, InstanceHandle previousInstance, char* commandLine, int showCommand);

// A preview from a music position in bytes (zemrik --start), set by the back-end before WinMain; 0, the
// default, is the show as specified. For a later position WinMain, once the scenes have loaded and
// before the music starts, draws without showing them the frames an uninterrupted run draws before it
// on the capture's clock at kReplayFps, advancing the timeline as the frame loop does: the scenes and
// the surface then hold what they hold there. The music then plays from the position, and the loop
// goes on as the uninterrupted run does. The position must lie before the fade-out.
constexpr int kReplayFps = 60;  // the capture's default: the first frame shown is the one it draws there
void startShowAt(std::uint32_t position);

// The scenes' start-up in the fixed order; stops at the first failure. Tests put their own in its place.
Result startScenes();
using SceneStartup = Result (*)();
void useSceneStartup(SceneStartup startup);  // null restores startScenes

// What a back-end may know of the show's progress, from the timeline the driver runs (the back-ends
// reach the driver only through this header): the current row, 0 at start-up; and the music time at
// which the active table's fade-out row begins (the end of the row before it), 0 when it has none
// (defined with the timeline).
int currentSceneRow();
double fadeOutStartTime();
