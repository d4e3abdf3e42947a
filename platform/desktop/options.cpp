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

bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error) {
    bool fpsGiven = false, framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--window") {
            options.window = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--capture") {
            if (!next || !*next) return error = "--capture needs a folder", false;
            options.captureFolder = next;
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
    if (options.captureFolder.empty() && (fpsGiven || framesGiven)) {
        error = "--fps and --frames go with --capture";
        return false;
    }
    return true;
}

const char* usageText() {
    return "usage: zemrik [--window] [--capture DIR [--fps N] [--frames a:b|none]] [--help] [--version]\n"
           "  (no options)      play the show full screen with music; Escape ends it\n"
           "  --window          play in a window (Alt+Enter toggles full screen)\n"
           "  --capture DIR     render offline: DIR/frame-NNNNN.png and DIR/audio.wav\n"
           "  --fps N           capture frame rate (default 60)\n"
           "  --frames a:b      write only frames a to b (from 1; a: or :b leave one end open);\n"
           "                    'none' writes no file, for timing the whole render\n"
           "  --help            this text\n"
           "  --version         the program's version\n"
           "Data is read from ./data, or from the data folder beside the program.\n";
}
