// The program's entry: reads the added options, installs the live or the capture back-end, and runs
// the show through WinMain.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/datafiles.h"
#include "driver/demo.h"
#include "platform/capture/offline.h"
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

static int runLive(const ProgramOptions& options) {
    LiveBackend backend(LiveSettings{options.window});
    installDevices(backend.devices());
    char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, 1);
    installDevices({});
    return status;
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
    if (!options.videoFile.empty()) return runVideo(options);
    return options.captureFolder.empty() ? runLive(options) : runCapture(options);
}
