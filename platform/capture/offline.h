// Offline runs of the show, for the program's main(): each returns the exit status (0 done, 1 an
// output or start-up failure, 2 a bad combination of options, 128 + the signal when interrupted) and
// has said on standard error what it wrote or why it could not.
#pragma once

#include "platform/desktop/options.h"

// --capture DIR: PNG frames and audio.wav.
int runCapture(const ProgramOptions& options);
// --video FILE: one video file with the music.
int runVideo(const ProgramOptions& options);
