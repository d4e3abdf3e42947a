// Whole-show offline output at 60 fps, as a person runs it: PNG frames with audio.wav, and an .mp4 at
// --scale 2. The time is the wall time from start to exit (encoding runs on every core); the figure to
// read is realtime_x, the show's 65.5 s of music divided by that time. Also reported: the CPU time of
// the program (user + system, over all its threads) and the size of what it wrote.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

constexpr double kShowSeconds = 65.5;

struct OfflineRun {
    bool ok = false;
    double wallSeconds = 0, cpuSeconds = 0;
    double megabytes = 0;  // everything written into the output folder
};

OfflineRun runOffline(const std::vector<std::string>& options) {
    OfflineRun run;
    const testsupport::TempFolder temp("offline-bench");
    const fs::path& out = temp.path;
    // Relative paths in the options are inside `out`; the data pack is the one beside the program.
    std::vector<std::string> args = {ZEMRIK_BINARY};
    for (const std::string& option : options)
        args.push_back(option.rfind("out/", 0) == 0 ? (out / option.substr(4)).string() : option);
    const testsupport::ProgramResult program = testsupport::runProgram(
        args, {.folder = fs::path(ZEMRIK_DATA_DIR).parent_path(), .timeoutSeconds = 3600, .passOutput = true});
    run.wallSeconds = program.wallSeconds;
    run.cpuSeconds = program.cpuSeconds;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(out, ec))
        if (entry.is_regular_file()) run.megabytes += static_cast<double>(entry.file_size()) / 1e6;
    run.ok = program.status == 0 && run.megabytes > 0;
    return run;
}

void report(benchmark::State& state, const std::vector<std::string>& options) {
    for (auto _ : state) {
        const OfflineRun run = runOffline(options);
        if (!run.ok) {
            state.SkipWithError("the offline run failed");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["realtime_x"] = kShowSeconds / run.wallSeconds;
        state.counters["cpu_s"] = run.cpuSeconds;
        state.counters["MB"] = run.megabytes;
    }
}

void BM_Offline_PngCapture60(benchmark::State& state) {
    report(state, {"--capture", "out/frames", "--quiet"});
}
BENCHMARK(BM_Offline_PngCapture60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Offline_VideoMp4Scale2(benchmark::State& state) {
    report(state, {"--video", "out/show.mp4", "--scale", "2", "--quiet"});
}
BENCHMARK(BM_Offline_VideoMp4Scale2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
