// The live show under Xvfb (no GPU: GL there is Mesa's llvmpipe, a software rasterizer), per presented
// frame, for a 640x480 window, the default window, and full screen at 1920x1080 and 2560x1440, sharp
// and smooth. The program runs on the capture's synthetic clock (ZEMRIK_TEST_CLOCK), so every run
// shows the same frames: the whole show up to its fade-out (ZEMRIK_BENCH_LIVE_FRAMES for fewer), paced
// to the display's 60 Hz. It reports its own figures (ZEMRIK_LIVE_STATS) from the end of the first
// frame: processor time in presentation and in the rest (the show's rendering), and the refreshes
// missed. The manual time is the program's processor time per frame; the counters quote cores used at
// 60 fps: cores (the program), present and render (its two parts), xserver (Xvfb, which receives the
// pixels), missed (refreshes with no new frame ready), changed (frames that differed from the one
// before, where the path compares them).
// Paths: Framebuffer, the program's choice here; Renderer, the SDL renderer as before
// (ZEMRIK_LIVE_PRESENT=renderer), the baseline. With ZEMRIK_BENCH_MAIN_BINARY set to another build's
// zemrik (main's, say), Main runs that program too: it reports nothing itself, so its per-frame time is
// the difference of whole-run processor times of a run held at the last frame and one held at frame 2.
// Every run takes the show's time or longer (the renderer at full screen falls far behind 60 fps): the
// whole set takes about half an hour; --benchmark_filter picks a few.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/background.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// The whole show up to its fade-out at 64 s, at 60 fps.
constexpr long kShowFrames = 3840;

long framesToRun() {
    const char* text = std::getenv("ZEMRIK_BENCH_LIVE_FRAMES");
    const long frames = text ? std::atol(text) : kShowFrames;
    return frames >= 10 ? frames : kShowFrames;
}

// Processor seconds (user + system) a process has used, from /proc; -1 once it is gone.
double processCpu(pid_t pid) {
    const std::string text = testsupport::readText("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::stod(field);
        if (i == 15) {
            system = std::stod(field);
            return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

struct LiveRun {
    bool ok = false;
    double cpuAtHold = 0;   // the whole run's processor time when the held frame was shown
    double xserverCpu = 0;  // Xvfb's, over the measured frames
    // The program's own figures (ZEMRIK_LIVE_STATS); frames 0 where it reports none.
    long frames = 0, changed = -1, missed = 0;
    double presentCpu = 0, restCpu = 0, wall = 0;
};

// Runs the show on `screen` until update `hold` shows, then closes it.
LiveRun runLive(const std::string& binary, const testsupport::VirtualScreen& screen,
                const std::vector<std::string>& args, const std::string& path, long hold) {
    LiveRun run;
    std::vector<std::string> env = {"DISPLAY=" + screen.display(), "SDL_VIDEODRIVER=x11", "ZEMRIK_LIVE_STATS=1",
                                    "ZEMRIK_TEST_CLOCK=60:" + std::to_string(hold), "ZEMRIK_NO_DIALOGS=1"};
    if (path == "renderer") env.push_back("ZEMRIK_LIVE_PRESENT=renderer");
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunningProgram show;
    if (!show.start(argv, {.folder = fs::path(ZEMRIK_DATA_DIR).parent_path(), .environment = env})) return run;
    std::string line;
    double xserverStart = 0;
    // Generous: a loaded machine may show the frames far slower than the display.
    while (show.readLine(line, 600)) {
        if (line == "zemrik: live stats start") {
            xserverStart = processCpu(screen.pid());
        } else if (std::sscanf(line.c_str(),
                               "zemrik: live stats frames %ld changed %ld missed %ld present_cpu %lf rest_cpu %lf "
                               "wall %lf",
                               &run.frames, &run.changed, &run.missed, &run.presentCpu, &run.restCpu, &run.wall) == 6) {
            run.xserverCpu = processCpu(screen.pid()) - xserverStart;
        } else if (line.rfind("zemrik: test clock holds frame", 0) == 0) {
            run.cpuAtHold = processCpu(show.pid());
            run.ok = run.cpuAtHold >= 0;
            break;
        }
    }
    show.closeLines();
    show.stop(10);
    return run;
}

struct Setup {
    int screenWidth, screenHeight;
    std::vector<std::string> args;
};

void report(benchmark::State& state, const Setup& setup, const std::string& path) {
    const long frames = framesToRun();
    const char* mainBinary = std::getenv("ZEMRIK_BENCH_MAIN_BINARY");
    for (auto _ : state) {
        const testsupport::VirtualScreen screen(setup.screenWidth, setup.screenHeight);
        if (screen.display().empty()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        if (path == "main") {
            const LiveRun start = runLive(mainBinary, screen, setup.args, path, 2);
            const LiveRun whole = runLive(mainBinary, screen, setup.args, path, frames + 1);
            if (!start.ok || !whole.ok) {
                state.SkipWithError("the show did not run");
                return;
            }
            const double perFrame = (whole.cpuAtHold - start.cpuAtHold) / static_cast<double>(frames - 1);
            state.SetIterationTime(perFrame);
            state.counters["cores"] = perFrame * 60;
            continue;
        }
        const LiveRun run = runLive(ZEMRIK_BINARY, screen, setup.args, path, frames + 1);
        if (!run.ok || run.frames <= 0) {
            state.SkipWithError("the show did not run");
            return;
        }
        const double n = static_cast<double>(run.frames);
        state.SetIterationTime((run.presentCpu + run.restCpu) / n);
        state.counters["cores"] = (run.presentCpu + run.restCpu) / n * 60;
        state.counters["present"] = run.presentCpu / n * 60;
        state.counters["render"] = run.restCpu / n * 60;
        state.counters["xserver"] = run.xserverCpu / n * 60;
        state.counters["missed"] = static_cast<double>(run.missed);
        state.counters["frames"] = n;
        if (run.changed >= 0) state.counters["changed"] = static_cast<double>(run.changed);
        state.counters["wall_fps"] = n / run.wall;
    }
}

struct NamedSetup {
    const char* name;
    Setup setup;
};

const NamedSetup kSetups[] = {
    {"Window640", {1920, 1080, {"--size", "640x480"}}},
    {"DefaultWindow", {1920, 1080, {"--window"}}},
    {"Full1080", {1920, 1080, {}}},
    {"Full1440", {2560, 1440, {}}},
};

// BM_Live_<setup>_<scale>/<Path>; Main only where another build's program is named.
int registerLiveBenchmarks() {
    const char* mainBinary = std::getenv("ZEMRIK_BENCH_MAIN_BINARY");
    for (const NamedSetup& named : kSetups) {
        for (const char* scale : {"sharp", "smooth"}) {
            for (const auto& [label, path] : {std::pair{"Framebuffer", "framebuffer"},
                                              std::pair{"Renderer", "renderer"}, std::pair{"Main", "main"}}) {
                if (std::string(path) == "main" && (!mainBinary || !*mainBinary)) continue;
                Setup setup = named.setup;
                setup.args.insert(setup.args.end(), {"--scale", scale});
                const std::string name = std::string("BM_Live_") + named.name + "_" + scale + "/" + label;
                benchmark::RegisterBenchmark(name.c_str(), [setup, path = std::string(path)](
                                                               benchmark::State& state) { report(state, setup, path); })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return 0;
}

const int registered = registerLiveBenchmarks();

}  // namespace
