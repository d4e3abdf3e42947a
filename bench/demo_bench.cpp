// The whole show in the capture back-end with no frame files written, per frame, read against
// BM_Baseline_CopyView. Times are the program's CPU time (user + system), so the load of other
// processes does not count. A run also loads the data pack, decodes the music and writes the audio it
// played: BM_Demo_WholeCapture60 counts all of it, BM_Demo_FrameCost60 takes those costs out, as they
// do not grow with the frame rate: (CPU at 60 fps - CPU at 5 fps) / (frames at 60 fps - frames at 5 fps).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/view.h"
#include "support/files.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

struct CaptureRun {
    bool ok = false;
    double cpuSeconds = 0;   // user + system time of the program
    double wallSeconds = 0;  // from start to exit
    double frames = 0;       // frames shown, from the length of the audio it played
};

// One run of the program with no frame files written.
CaptureRun runCapture(int fps) {
    CaptureRun run;
    const testsupport::TempFolder out("bench-" + std::to_string(fps));
    const testsupport::ProgramResult program = testsupport::runProgram(
        {ZEMRIK_BINARY, "--capture", out.path.string(), "--fps", std::to_string(fps), "--frames", "none"},
        {.folder = fs::path(ZEMRIK_DATA_DIR).parent_path(), .timeoutSeconds = 3600, .passOutput = true});
    run.wallSeconds = program.wallSeconds;
    run.cpuSeconds = program.cpuSeconds;
    // The audio as heard: 176400 bytes a second, so 176400 / fps bytes a frame.
    std::error_code sizeError;
    const auto wavBytes = fs::file_size(out / "audio.wav", sizeError);
    run.ok = program.status == 0 && !sizeError && wavBytes > 44;
    if (run.ok) run.frames = static_cast<double>(wavBytes - 44) / (kMusicBytesPerSecond / fps);
    return run;
}

void BM_Demo_WholeCapture60(benchmark::State& state) {
    for (auto _ : state) {
        const CaptureRun run = runCapture(60);
        if (!run.ok) {
            state.SkipWithError("the capture run failed");
            return;
        }
        state.SetIterationTime(run.cpuSeconds / run.frames);
        state.counters["frames"] = run.frames;
        state.counters["wall_ms"] = run.wallSeconds / run.frames * 1e3;
    }
}
BENCHMARK(BM_Demo_WholeCapture60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
