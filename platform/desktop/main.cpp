// The program's entry: reads the added options, installs the live or the capture back-end, and runs
// the show through WinMain.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/datafiles.h"
#include "check/datacheck.h"
#include "driver/demo.h"
#include "platform/capture/capture.h"
#include "platform/desktop/options.h"
#include "platform/sdl/live.h"

namespace fs = std::filesystem;

// Data is found beside the executable when the working directory has no data folder.
static std::string executableFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path().string();
}

static int runCapture(const ProgramOptions& options) {
    std::error_code ec;
    fs::create_directories(options.captureFolder, ec);
    if (ec || !fs::is_directory(options.captureFolder)) {
        std::fprintf(stderr, "zemrik: %s: cannot create the capture folder%s%s\n", options.captureFolder.c_str(),
                     ec ? ": " : "", ec ? ec.message().c_str() : "");
        return 1;
    }
    CaptureSettings settings;
    settings.folder = options.captureFolder;
    settings.fps = options.fps;
    settings.firstFrame = options.firstFrame;
    settings.lastFrame = options.lastFrame;
    settings.writeFrames = !options.writeNoFrames;
    CaptureBackend backend(settings);
    installDevices(backend.devices());
    char commandLine[] = "";
    int status = WinMain(nullptr, nullptr, commandLine, 1);
    installDevices({});
    if (status == 0 && backend.failed()) status = 1;
    return status;
}

static int runLive(const ProgramOptions& options) {
    LiveBackend backend(LiveSettings{options.window});
    installDevices(backend.devices());
    char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, 1);
    installDevices({});
    return status;
}

// The folder the show would read: the one named, or the data folder it would find itself.
static int runCheck(const ProgramOptions& options) {
    return runDataCheck(options.checkFolder.empty() ? dataPath("data") : options.checkFolder);
}

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zemrik: %s\n%s", error.c_str(), usageText());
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
    return options.captureFolder.empty() ? runLive(options) : runCapture(options);
}
