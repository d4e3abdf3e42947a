// The command line: no arguments plays the show; the added options never change what it shows.
#pragma once

#include <string>

struct ProgramOptions {
    bool window = false;         // --window: a window instead of the full screen
    std::string captureFolder;   // --capture DIR: render offline into DIR, no window, no audio
    int fps = 60;                // --fps N: capture frame rate
    long firstFrame = 1;         // --frames a:b: which captured frames are written (from 1)
    long lastFrame = -1;         // -1: to the end
    bool writeNoFrames = false;  // --frames none
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad command line returns false with error set (the caller prints the usage).
bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error);
const char* usageText();
