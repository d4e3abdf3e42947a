// The command line: no arguments plays the show; the added options never change what it shows.
#include "platform/desktop/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

static bool parseLong(const char* text, long& value) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

// "WxH" with both sides from 1 to 16384.
static bool parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    long a = 0, b = 0;
    if (!parseLong(w.c_str(), a) || !parseLong(h.c_str(), b) || a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    width = static_cast<int>(a);
    height = static_cast<int>(b);
    return true;
}

bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error) {
    bool fpsGiven = false, framesGiven = false, liveOnlyGiven = false;
    bool videoScaleGiven = false, offlineOnlyGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--window") {
            options.window = true;
            liveOnlyGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--capture") {
            if (!next || !*next) return error = "--capture needs a folder", false;
            options.captureFolder = next;
            ++i;
        } else if (arg == "--video") {
            if (!next || !*next) return error = "--video needs a file name", false;
            options.videoFile = next;
            ++i;
        } else if (arg == "--check") {
            options.check = true;
            // The folder is optional: a following option is not taken for it.
            if (next && *next && next[0] != '-') {
                options.checkFolder = next;
                ++i;
            }
        } else if (arg == "--quiet") {
            options.quiet = true;
            offlineOnlyGiven = true;
        } else if (arg == "--force") {
            options.force = true;
            offlineOnlyGiven = true;
        } else if (arg == "--size") {
            if (!next || !parseSize(next, options.windowWidth, options.windowHeight))
                return error = "--size needs WxH, for example 1280x960", false;
            liveOnlyGiven = true;
            ++i;
        } else if (arg == "--display") {
            long display = 0;
            if (!parseLong(next, display) || display < 0 || display > 63)
                return error = "--display needs a monitor number from 0", false;
            options.display = static_cast<int>(display);
            liveOnlyGiven = true;
            ++i;
        } else if (arg == "--scale") {
            // One word for both outputs: a whole number enlarges a video, a filter name scales the window.
            const std::string_view value = next ? next : "";
            long factor = 0;
            if (value == "sharp" || value == "smooth") {
                options.scaleFilter = value == "sharp" ? ScaleFilter::Sharp : ScaleFilter::Smooth;
                liveOnlyGiven = true;
            } else if (parseLong(next, factor) && factor >= 1 && factor <= 4) {
                options.videoScale = static_cast<int>(factor);
                videoScaleGiven = true;
            } else {
                return error = "--scale needs sharp or smooth (window), or 1 to 4 (video)", false;
            }
            ++i;
        } else if (arg == "--fps") {
            long fps = 0;
            if (!parseLong(next, fps) || fps < 1 || fps > 1000)
                return error = "--fps needs a number from 1 to 1000", false;
            options.fps = static_cast<int>(fps);
            fpsGiven = true;
            ++i;
        } else if (arg == "--frames") {
            if (!next) return error = "--frames needs a:b or none", false;
            const std::string_view range = next;
            framesGiven = true;
            ++i;
            if (range == "none") {
                options.writeNoFrames = true;
                continue;
            }
            const auto colon = range.find(':');
            if (colon == std::string_view::npos) return error = "--frames needs a:b or none", false;
            const std::string first(range.substr(0, colon)), last(range.substr(colon + 1));
            long a = 1, b = -1;
            if ((!first.empty() && !parseLong(first.c_str(), a)) || (!last.empty() && !parseLong(last.c_str(), b)) ||
                a < 1 || (b != -1 && b < a))
                return error = "--frames needs a:b with 1 <= a <= b", false;
            options.firstFrame = a;
            options.lastFrame = b;
        } else {
            error = "unknown option: " + std::string(arg);
            return false;
        }
    }
    if (options.help || options.version) return true;
    if (!options.captureFolder.empty() && !options.videoFile.empty())
        return error = "--capture and --video cannot be used together", false;
    if (options.check && (options.offline() || liveOnlyGiven || fpsGiven || framesGiven || offlineOnlyGiven))
        return error = "--check takes no other options", false;
    if (options.offline() && liveOnlyGiven)
        return error = "--window, --size, --display and --scale sharp|smooth are for the live show, not with " +
                       std::string(options.videoFile.empty() ? "--capture" : "--video"),
               false;
    if (!options.offline() && (fpsGiven || framesGiven || offlineOnlyGiven))
        return error = "--fps, --frames, --quiet and --force go with --capture or --video", false;
    if (videoScaleGiven && options.videoFile.empty()) return error = "--scale N goes with --video", false;
    return true;
}

const char* usageText() {
    return "usage: zemrik [--window] [--size WxH] [--display N] [--scale sharp|smooth]\n"
           "       zemrik --capture DIR | --video FILE [--scale N] [--fps N] [--frames a:b|none] [--quiet] [--force]\n"
           "       zemrik --check [DIR]\n"
           "  (no options)      play the show full screen with music; Escape ends it\n"
           "  --window          play in a window (Alt+Enter toggles full screen)\n"
           "  --size WxH        the window's size (default: the largest whole multiple of 640x480 that fits)\n"
           "  --display N       the monitor to play on, from 0\n"
           "  --scale sharp     enlarge by whole multiples with hard pixel edges; smooth: linear filtering\n"
           "  --capture DIR     render offline: DIR/frame-NNNNN.png and DIR/audio.wav\n"
           "  --video FILE      render offline into one video file with the music (.mp4, .mkv or .webm)\n"
           "  --scale N         with --video: enlarge the picture N times (1 to 4, default 2)\n"
           "  --fps N           offline frame rate (default 60)\n"
           "  --frames a:b      write only frames a to b (from 1; a: or :b leave one end open);\n"
           "                    'none' writes no file, for timing the whole render\n"
           "  --quiet           no progress line and no summary\n"
           "  --force           replace the frames a capture folder already holds, or an existing video\n"
           "  --check [DIR]     check a data folder without playing, listing every problem\n"
           "  --help            this text\n"
           "  --version         the program's version\n"
           "Data is read from ./data, or from the data folder beside the program, or else file by file\n"
           "from ~/.local/share/zemrik/data ($XDG_DATA_HOME) and the installed pack.\n";
}
