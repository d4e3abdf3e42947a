// The program's entry: reads the added options, installs the live or the capture back-end, and runs
// the show through WinMain, or checks a data folder. (zemrik.exe first passes through
// platform/windows/entry.cpp, which calls this main() under another name.)
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/datafiles.h"
#include "base/printable.h"
#include "check/datacheck.h"
#include "driver/demo.h"
#include "platform/capture/offline.h"
#include "platform/desktop/options.h"
#include "platform/desktop/programfolder.h"
#include "platform/sdl/live.h"

static int runLive(const ProgramOptions& options) {
    WindowSettings settings;
    settings.window = options.window || options.windowWidth > 0;  // a size given is a window wanted
    settings.size = {options.windowWidth, options.windowHeight};
    settings.display = options.display;
    settings.scale = options.scaleFilter == ScaleFilter::Sharp    ? ScaleMethod::Sharp
                     : options.scaleFilter == ScaleFilter::Smooth ? ScaleMethod::Smooth
                                                                  : kDefaultScaleMethod;
    if (options.startGiven) {
        // The replay before a preview plays no slide: the show must not have begun fading there.
        const double start = static_cast<double>(options.start.num) / static_cast<double>(options.start.den);
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.1f", fadeOutStartTime());
        if (!(start < fadeOutStartTime())) {
            printMessage(std::string("--start needs a time before ") + limit + " s, where the show fades out");
            return 2;
        }
    }
    startShowAt(options.startGiven ? static_cast<std::uint32_t>(musicFramesBefore(options.start) * kBytesPerFrame) : 0);
    LiveBackend backend(settings);
    installDevices(backend.devices());
    char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, 1);
    installDevices({});
    return status;
}

static int runCheck(const ProgramOptions& options) {
    return runDataCheck(options.checkFolder);
}

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        printMessage(error);
        std::fputs(usageText(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zemrik %s\n", ZEMRIK_VERSION);
        return 0;
    }
    setProgramFolder(executableFolder(argc > 0 ? argv[0] : "zemrik"));
    if (options.check) return runCheck(options);
    if (!options.videoFile.empty()) return runVideo(options);
    return options.captureFolder.empty() ? runLive(options) : runCapture(options);
}
