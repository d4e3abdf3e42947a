// The command line: no arguments plays the show; the added options never change what it shows.
#pragma once

#include <string>

#include "platform/musicclock.h"

// How the live window enlarges the 640x480 picture.
enum class ScaleFilter {
    Automatic,  // the live back-end's default
    Sharp,      // whole-number multiples with nearest-neighbour pixels
    Smooth,     // linear filtering to any size
};

struct ProgramOptions {
    // The live show.
    bool window = false;                               // --window: a window instead of the full screen
    int windowWidth = 0, windowHeight = 0;             // --size WxH: 0 for a size chosen from the screen
    int display = -1;                                  // --display N: the monitor, from 0; -1 the default
    ScaleFilter scaleFilter = ScaleFilter::Automatic;  // --scale sharp|smooth
    bool startGiven = false;                           // --start SECONDS: play from that music time
    ExactSeconds start;

    // Offline output: frames and audio.wav into a folder, or one video file.
    std::string captureFolder;  // --capture DIR: render offline into DIR, no window, no audio
    std::string videoFile;      // --video FILE: render offline into one video file with its music
    int videoScale = 2;         // --scale N with --video: nearest-neighbour enlargement, 1 to 4
    int videoWidth = 0;         // --size WxH with --video: the frame, the picture centred in it; 0: none
    int videoHeight = 0;
    bool lossless = false;       // --lossless: an exact master (FFV1 in .mkv)
    int quality = -1;            // --quality N: the video encoder's constant quality; -1 its default
    FrameRate fps;               // --fps N or N/M: frame rate of the synthetic clock
    long firstFrame = 1;         // --frames a:b, or --from/--to by music time: which frames are written (from 1)
    long lastFrame = -1;         // -1: to the end
    bool writeNoFrames = false;  // --frames none
    bool quiet = false;          // --quiet: no progress line and no summary
    bool force = false;          // --force: replace the frames a capture folder already holds

    // --check [DIR]: check a data folder without playing; an empty folder means the one the show uses.
    bool check = false;
    std::string checkFolder;

    bool help = false;
    bool version = false;

    bool offline() const { return !captureFolder.empty() || !videoFile.empty(); }
};

// "60", or "30000/1001" for a fraction: the way messages and file names show a frame rate.
std::string frameRateText(FrameRate rate);

// Parses argv; on a bad command line returns false with error set (the caller prints the usage).
bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error);
const char* usageText();
