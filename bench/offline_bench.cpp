// Whole-show offline output at 60 fps, as a person runs it: PNG frames with audio.wav, and an .mp4 at
// --scale 2. The time is the wall time from start to exit (encoding runs on every core); the figure to
// read is realtime_x, the show's 65.5 s of music divided by that time. Also reported: the CPU time of
// the program (user + system, over all its threads) and the size of what it wrote.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kShowSeconds = 65.5;

struct OfflineRun {
    bool ok = false;
    double wallSeconds = 0, cpuSeconds = 0;
    double megabytes = 0;  // everything written into the output folder
};

OfflineRun runProgram(const std::vector<std::string>& options) {
    OfflineRun run;
    const fs::path out = fs::temp_directory_path() / ("zemrik-offline-bench-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    // Relative paths in the options are inside `out`; the data pack is found beside the program.
    std::vector<std::string> args = {ZEMRIK_BINARY};
    for (const std::string& option : options)
        args.push_back(option.rfind("out/", 0) == 0 ? (out / option.substr(4)).string() : option);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, ZEMRIK_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
    run.cpuSeconds =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    for (const auto& entry : fs::recursive_directory_iterator(out, ec))
        if (entry.is_regular_file()) run.megabytes += static_cast<double>(entry.file_size()) / 1e6;
    fs::remove_all(out, ec);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.megabytes > 0;
    return run;
}

void report(benchmark::State& state, const std::vector<std::string>& options) {
    for (auto _ : state) {
        const OfflineRun run = runProgram(options);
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
