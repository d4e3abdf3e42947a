// The program's entry point: starts the music and the console, has the scenes load, runs the frame
// loop until the closing volume slide is over, and shuts down.
#pragma once

#include <cstdint>

#include "base/status.h"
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
LoadStatus startScenes();
using SceneStartup = LoadStatus (*)();
void useSceneStartup(SceneStartup startup);  // null restores startScenes
