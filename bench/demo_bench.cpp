// The whole show in the capture back-end, per frame, read against BM_Baseline_CopyView. A run of the
// program also loads the data pack, decodes the music and writes the audio it played; those costs
// do not grow with the frame rate, so the cost of a frame is read off two runs that differ only in
// their frame rate: (CPU at 60 fps - CPU at 5 fps) / (frames at 60 fps - frames at 5 fps).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct CaptureRun {
    bool ok = false;
    double cpuSeconds = 0;  // user + system time of the program
    double frames = 0;      // frames shown, from the length of the audio it played
};

// One run of the program with no frame files written.
CaptureRun runCapture(int fps) {
    CaptureRun run;
    const fs::path out =
        fs::temp_directory_path() / ("zemrik-bench-" + std::to_string(::getpid()) + "-" + std::to_string(fps));
    fs::create_directories(out);
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(fs::path(ZEMRIK_DATA_DIR).parent_path().c_str()) != 0) ::_exit(127);
        const std::string rate = std::to_string(fps);
        ::execl(ZEMRIK_BINARY, ZEMRIK_BINARY, "--capture", out.c_str(), "--fps", rate.c_str(), "--frames", "none",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
    run.cpuSeconds =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    // The audio as heard: 176400 bytes a second, so 176400 / fps bytes a frame.
    std::error_code ec;
    const auto wavBytes = fs::file_size(out / "audio.wav", ec);
    fs::remove_all(out, ec);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !ec && wavBytes > 44;
    if (run.ok) run.frames = static_cast<double>(wavBytes - 44) / (176400.0 / fps);
    return run;
}

void BM_Demo_FrameCost60(benchmark::State& state) {
    for (auto _ : state) {
        const CaptureRun fast = runCapture(60);
        const CaptureRun slow = runCapture(5);
        if (!fast.ok || !slow.ok || fast.frames <= slow.frames) {
            state.SkipWithError("the capture run failed");
            return;
        }
        state.SetIterationTime((fast.cpuSeconds - slow.cpuSeconds) / (fast.frames - slow.frames));
        state.counters["frames"] = fast.frames;
        state.counters["whole_run_per_frame_us"] = fast.cpuSeconds / fast.frames * 1e6;
    }
}
BENCHMARK(BM_Demo_FrameCost60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
