// The command line: no arguments plays the show; the added options never change what it shows.
#include "platform/desktop/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Accepts a base-10 whole number only when strtol used every character; errno is cleared first so
// an out-of-range value (ERANGE) is refused rather than clamped. Null or empty text fails, and
// "12x" fails because end stops at the x. value is written even when false is returned.
static bool parseLong(const char* text, long& value) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

// A whole number from low to high.
static bool parseInt(const char* text, long low, long high, int& value) {
    // The range check runs on the long before the narrowing cast, so the int never receives a
    // value it cannot hold. A null text (an option given last, with no value) fails in parseLong.
    long number = 0;
    if (!parseLong(text, number) || number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

// "WxH" with both sides from 1 to 16384.
static bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first x, so "1280x960" gives "1280" and "960", while "640x480x2" fails because
    // "480x2" is not wholly a number. Both halves are copied into strings because strtol needs
    // null-terminated text.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    long a = 0, b = 0;
    if (!parseLong(w.c_str(), a) || !parseLong(h.c_str(), b) || a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    width = static_cast<int>(a);
    height = static_cast<int>(b);
    return true;
}

// Seconds of music as "50.3" or "0:50.3" (minutes and seconds), to the microsecond at most, up to an hour;
// kept exact so a time on a frame's boundary finds that frame.
static bool parseSeconds(std::string_view text, ExactSeconds& time) {
    // Builds an exact fraction num/den with den a power of ten. "1:05.25" gives minutes 1, whole
    // "05" and fraction "25", so num 525 and den 100; adding 1*60*100 makes 6525/100, which is
    // 65.25 s.
    std::int64_t minutes = 0;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        long m = 0;
        if (!parseLong(std::string(text.substr(0, colon)).c_str(), m) || m < 0 || m > 60) return false;
        minutes = m;
        text = text.substr(colon + 1);
        // After a colon, the seconds must start with two digits and the first must be 0 to 5, so
        // "0:5" and "0:5.3" are refused.
        if (text.size() < 2 || text[0] < '0' || text[0] > '5' || text[1] < '0' || text[1] > '9') return false;
    }
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // At most four whole digits and six fraction digits keep den at or below 1000000 and num well
    // inside int64. A trailing dot ("50.") is refused.
    if (whole.empty() || whole.size() > 4 || fraction.size() > 6 || (dot != std::string_view::npos && fraction.empty()))
        return false;
    std::int64_t num = 0, den = 1;
    for (const char c : whole) {
        if (c < '0' || c > '9') return false;
        num = num * 10 + (c - '0');
    }
    for (const char c : fraction) {
        if (c < '0' || c > '9') return false;
        num = num * 10 + (c - '0');
        den *= 10;
    }
    num += minutes * 60 * den;
    // The hour cap is compared in the same denominator, so no division or rounding is needed.
    if (num > 3600 * den) return false;
    time = {num, den};
    return true;
}

// "N" or "N/M" frames a second, from 1 to 1000; the broadcast rates also as their usual decimals.
static bool parseFrameRate(std::string_view text, FrameRate& rate) {
    struct Named {
        std::string_view text;
        FrameRate rate;
    };
    // The decimal spellings are matched first because parseLong would refuse their dots. They map
    // to the exact broadcast fractions, not to rounded rates.
    static constexpr Named kNamed[] = {{"23.976", {24000, 1001}}, {"29.97", {30000, 1001}}, {"59.94", {60000, 1001}}};
    for (const Named& named : kNamed) {
        if (text == named.text) return rate = named.rate, true;
    }
    // Without a slash, substr(0, npos) takes the whole text and den stays 1. "30000/1001" gives
    // 30000 over 1001.
    const auto slash = text.find('/');
    long num = 0, den = 1;
    if (!parseLong(std::string(text.substr(0, slash)).c_str(), num)) return false;
    if (slash != std::string_view::npos && !parseLong(std::string(text.substr(slash + 1)).c_str(), den)) return false;
    // num < den would be below one frame a second, and num > 1000 * den above 1000. Both sides are
    // capped at 1000000 so the multiplication stays small.
    if (num < 1 || den < 1 || num > 1000000 || den > 1000000 || num < den || num > 1000 * den) return false;
    rate = {static_cast<int>(num), static_cast<int>(den)};
    return true;
}

// The fraction is written as stored, without reducing it: {30000, 1001} becomes "30000/1001" and
// {60, 1} becomes "60".
std::string frameRateText(FrameRate rate) {
    std::string text = std::to_string(rate.num);
    if (rate.den != 1) text.append(1, '/').append(std::to_string(rate.den));
    return text;
}

// Takes the name by value so it can be lowercased in place, which makes ".MKV" match too. A name
// that is only ".mkv" is refused by the size check.
static bool endsWithMkv(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".mkv") == 0;
}

// The loop only records values, plus flags for which group each option belongs to. All
// cross-option rules run after it, so options may come in any order and a repeated option keeps
// its last value. Every failure sets error and returns false through a comma expression.
bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error) {
    bool fpsGiven = false, framesGiven = false, liveOnlyGiven = false;
    bool videoScaleGiven = false, offlineOnlyGiven = false, sizeGiven = false, videoOnlyGiven = false;
    bool fromGiven = false, toGiven = false;
    ExactSeconds from, to;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // next is null for the last argument, and each option that takes a value tests for that
        // before using it.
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
            // A window's size, or with --video the video's frame (sorted out below).
            if (!next || !parseSize(next, options.windowWidth, options.windowHeight))
                return error = "--size needs WxH, for example 1280x960", false;
            sizeGiven = true;
            ++i;
        } else if (arg == "--start") {
            if (!next || !parseSeconds(next, options.start))
                return error = "--start needs a music time in seconds, for example 50.3 or 0:50.3", false;
            options.startGiven = true;
            liveOnlyGiven = true;
            ++i;
        } else if (arg == "--from" || arg == "--to") {
            ExactSeconds& time = arg == "--from" ? from : to;
            if (!next || !parseSeconds(next, time))
                return error = std::string(arg) + " needs a music time in seconds, for example 50.3 or 0:50.3", false;
            (arg == "--from" ? fromGiven : toGiven) = true;
            ++i;
        } else if (arg == "--lossless") {
            options.lossless = true;
            videoOnlyGiven = true;
        } else if (arg == "--quality") {
            // The 0 to 63 range is accepted for any video file; the message names the narrower
            // H.264 range without this code enforcing it.
            if (!parseInt(next, 0, 63, options.quality))
                return error = "--quality needs a number from 0 (best) to 51 (H.264) or 63 (VP9)", false;
            videoOnlyGiven = true;
            ++i;
        } else if (arg == "--display") {
            if (!parseInt(next, 0, 63, options.display))
                return error = "--display needs a monitor number from 0", false;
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
            if (!next || !parseFrameRate(next, options.fps))
                return error = "--fps needs a rate from 1 to 1000: N, or N/M such as 30000/1001", false;
            fpsGiven = true;
            ++i;
        } else if (arg == "--frames") {
            // i is advanced before "none" is handled, so the continue does not reread the value as
            // an option.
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
            // An empty side keeps its default: "5:" gives a = 5 with b = -1 (open end), and ":10"
            // gives 1 to 10. "3:2" and "0:4" are refused.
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
    // Help and version skip every consistency rule, so they work alongside any other option.
    if (options.help || options.version) return true;
    if (!options.captureFolder.empty() && !options.videoFile.empty())
        return error = "--capture and --video cannot be used together", false;
    // With --video, the parsed size moves into the video fields and the window size is cleared.
    // Without --video, --size counts as live-only, which later refuses it with --capture.
    if (sizeGiven && !options.videoFile.empty()) {
        // The video's frame: the 4:3 picture goes in at a whole scale; 4:2:0 colour needs even sides.
        if (videoScaleGiven) return error = "--size and --scale N both set a video's size: give one", false;
        if (options.windowWidth < 640 || options.windowHeight < 480 || options.windowWidth % 2 != 0 ||
            options.windowHeight % 2 != 0)
            return error = "--size for a video needs even sides of at least 640x480, for example 1920x1080", false;
        options.videoWidth = options.windowWidth;
        options.videoHeight = options.windowHeight;
        options.windowWidth = options.windowHeight = 0;
    } else if (sizeGiven) {
        liveOnlyGiven = true;
    }
    if (fromGiven || toGiven) {
        if (framesGiven) return error = "--from and --to choose frames by music time: not with --frames", false;
        // Compares to and from by cross-multiplying instead of dividing. For --from 10 and --to
        // 9.5 (95/10), 95*1 <= 10*10 holds, so the range is refused. The products stay within
        // about 3.6e15.
        if (fromGiven && toGiven && to.num * from.den <= from.num * to.den)
            return error = "--to needs a later time than --from", false;
        // options.fps is read here, after the loop, so --fps counts even when given after --from
        // or --to.
        if (fromGiven) options.firstFrame = firstFrameFrom(from, options.fps);
        // The range ends before the frame that shows --to: --from 10 --to 20 is ten seconds of frames.
        if (toGiven) options.lastFrame = std::max(1L, firstFrameFrom(to, options.fps) - 1);
        // Marks the range as given so that --check and the live show refuse --from and --to just
        // as they refuse --frames.
        framesGiven = true;
    }
    if (videoOnlyGiven && options.videoFile.empty()) return error = "--lossless and --quality go with --video", false;
    // A quality of 0 or more counts as given here, so --lossless together with any --quality is
    // refused.
    if (options.lossless && (options.quality >= 0 || !endsWithMkv(options.videoFile)))
        return error = "--lossless writes an exact .mkv (FFV1 + FLAC): give a .mkv file, and no --quality", false;
    // --check must stand alone: any offline, live-only or offline-only option makes it fail.
    if (options.check && (options.offline() || liveOnlyGiven || fpsGiven || framesGiven || offlineOnlyGiven))
        return error = "--check takes no other options", false;
    if (options.offline() && liveOnlyGiven)
        return error =
                   "--window, --size, --display, --start and --scale sharp|smooth are for the live show, not with " +
                   std::string(options.videoFile.empty() ? "--capture" : "--video"),
               false;
    // Without --capture or --video, every offline option is an error rather than being silently
    // ignored.
    if (!options.offline() && (fpsGiven || framesGiven || offlineOnlyGiven))
        return error = "--fps, --frames, --from, --to, --quiet and --force go with --capture or --video", false;
    if (videoScaleGiven && options.videoFile.empty()) return error = "--scale N goes with --video", false;
    return true;
}

// Returns a string literal, so the pointer stays valid for the whole run and the caller must not
// free it.
const char* usageText() {
    return "usage: zemrik [--window] [--size WxH] [--display N] [--scale sharp|smooth] [--start SECONDS]\n"
           "       zemrik --capture DIR | --video FILE [--scale N | --size WxH] [--lossless | --quality N]\n"
           "              [--fps N[/M]] [--frames a:b|none | --from SECONDS --to SECONDS] [--quiet] [--force]\n"
           "       zemrik --check [DIR]\n"
           "  (no options)      play the show full screen with music; Escape ends it\n"
           "  --window          play in a window (Alt+Enter toggles full screen)\n"
           "  --size WxH        the window's size (default: the largest whole multiple of 640x480 that fits);\n"
           "                    with --video the video's frame, the picture centred at a whole scale (1920x1080)\n"
           "  --display N       the monitor to play on, from 0\n"
           "  --scale sharp     enlarge by whole multiples with hard pixel edges; smooth: linear filtering\n"
           "  --start SECONDS   play from that music time (50.3 or 0:50.3), the picture as a whole run shows it\n"
           "  --capture DIR     render offline: DIR/frame-NNNNN.png and DIR/audio.wav\n"
           "  --video FILE      render offline into one video file with the music (.mp4, .mkv or .webm)\n"
           "  --scale N         with --video: enlarge the picture N times (1 to 4, default 2)\n"
           "  --lossless        with --video: an exact master in .mkv (FFV1 + FLAC)\n"
           "  --quality N       with --video: constant quality, lower is better (H.264 0-51, default 18;\n"
           "                    VP9 0-63, default 28)\n"
           "  --fps N           offline frame rate (default 60); N/M for 30000/1001, 24000/1001\n"
           "  --frames a:b      write only frames a to b (from 1; a: or :b leave one end open);\n"
           "                    'none' writes only audio.wav, for timing the whole render\n"
           "  --from, --to      write only the frames from one music time to another (seconds or M:SS)\n"
           "  --quiet           no progress line and no summary\n"
           "  --force           replace the frames a capture folder already holds, or an existing video\n"
           "  --check [DIR]     check a data folder without playing, listing every problem\n"
           "  --help            this text\n"
           "  --version         the program's version\n"
           "Data is read from ./data, or from the data folder beside the program.\n";
}
