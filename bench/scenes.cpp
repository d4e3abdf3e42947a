// Per-frame costs of the 2D scenes on the data pack, for each pixel-loop path; read them against
// BM_Baseline_CopyView. Set ZEMRIK_BENCH_SAVE=DIR to write each benchmark's last frame as a PPM.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/view.h"
#include "scenes/backdrop.h"
#include "scenes/blend.h"
#include "scenes/intro.h"
#include "scenes/kernels.h"
#include "scenes/story.h"

namespace {

namespace fs = std::filesystem;

// Loads both scenes once from the data pack (the folder holding data/ becomes the working one).
const std::string& sceneData() {
    // Runs once, on the first call, and keeps the result: an empty string means both scenes
    // loaded, and any other text is the reason every benchmark skips.
    static const std::string problem = [] {
        const fs::path data(ZEMRIK_DATA_DIR);
        std::error_code ec;
        // The error_code overloads report failures without throwing, so a missing folder becomes a
        // message.
        if (!fs::is_directory(data, ec)) return "no data pack at " + data.string();
        // The scenes open files by relative paths such as "data\\disco2.pcx", so the folder above
        // data/ must be the working one; a failure here shows up later as a load error.
        fs::current_path(data.parent_path(), ec);
        Result status = loadIntro();
        // The story loads only if the intro did, so the status carries the first failure.
        if (status) status = loadStory();
        // These run even when a load failed; the benchmarks skip in that case anyway.
        resetIntro();
        initBlendTable();
        return status ? std::string() : status.text();
    }();
    return problem;
}

void saveFrame(const std::string& name, const std::vector<std::uint32_t>& view) {
    const char* dir = std::getenv("ZEMRIK_BENCH_SAVE");
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    // Only the name part is rewritten, so the path cannot gain subfolders:
    // "BM_Scenes_Backdrop/sse2" becomes DIR/BM_Scenes_Backdrop-sse2.ppm.
    for (std::size_t i = std::string(dir).size() + 1; i < path.size(); ++i) {
        if (path[i] == '/') path[i] = '-';
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", kViewWidth, kViewHeight);
    for (std::uint32_t p : view) {
        // Each pixel is taken as 0x00RRGGBB and its top byte is dropped: 0x00FF8000 is written as
        // 255, 128, 0.
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

// Member initializers run before the constructor body, so the active path is saved before it is
// switched, and the destructor restores it on every return.
struct PathScope {
    KernelPath previous = activeKernelPath();
    explicit PathScope(KernelPath path) { selectKernelPath(path); }
    ~PathScope() { selectKernelPath(previous); }
};

// The processor is checked before the data, so a missing path is reported even without a data
// pack.
bool ready(benchmark::State& state, KernelPath path) {
    if (!kernelPathAvailable(path)) {
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    if (!sceneData().empty()) {
        state.SkipWithError(sceneData().c_str());
        return false;
    }
    return true;
}

void finish(benchmark::State& state, const std::string& name, const std::vector<std::uint32_t>& view) {
    // One frame fills one view, so the byte count is iterations times kViewBytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kViewBytes);
    saveFrame(name, view);
}

// The story backdrop alone: one full-view fill.
void backdrop(benchmark::State& state, std::string name, KernelPath path) {
    if (!ready(state, path)) return;
    PathScope scope(path);
    std::vector<std::uint8_t> picture;
    if (!loadBackdrop("data\\disco2.pcx", picture)) {
        state.SkipWithError("data/disco2.pcx does not load");
        return;
    }
    std::vector<std::uint32_t> view(kViewPixels);
    int shift = 0;
    for (auto _ : state) {
        drawBackdrop(view.data(), picture.data(), shift, storyCycleColours);
        // The shift cycles through 0 to 7 and wraps with the mask, so successive frames draw
        // different shifts.
        shift = (shift + 1) & 7;
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    finish(state, name, view);
}

// One intro frame at time t: the picture copy and one overlay (the logo from 8.8 s).
void introFrame(benchmark::State& state, std::string name, KernelPath path, double t) {
    if (!ready(state, path)) return;
    PathScope scope(path);
    std::vector<std::uint32_t> view(kViewPixels);
    for (auto _ : state) {
        renderIntro(view.data(), t);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    finish(state, name, view);
}

// One story frame at the stage that draws the most sprite pixels on the data pack: stage 3
// (sprites 0, 1, 2, 3, 4 and 11), drawn at 25.3 s.
void storyFrame(benchmark::State& state, std::string name, KernelPath path) {
    if (!ready(state, path)) return;
    PathScope scope(path);
    std::vector<std::uint32_t> view(kViewPixels);
    // The stage only advances through earlier times, so the frames at 16.9 s and 21.0 s are drawn
    // first, and the stage is checked before any timing starts.
    resetStoryStage();
    for (double t : {16.9, 21.0, 25.3}) renderStory(view.data(), t);
    if (currentStoryStage() != 3) {
        state.SkipWithError("the story did not reach stage 3");
        return;
    }
    for (auto _ : state) {
        renderStory(view.data(), 25.3);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    finish(state, name, view);
}

// The benchmark name is passed on as well, so each function receives the state, then its name (for
// the saved frame), then the remaining arguments.
void add(const std::string& name, auto function, auto... arguments) {
    benchmark::RegisterBenchmark(name.c_str(), function, name, arguments...);
}

// Registration happens during static initialisation: three paths times four scenes gives twelve
// benchmarks, and any path the processor lacks is skipped at run time by ready.
const bool registered = [] {
    for (KernelPath path : {KernelPath::reference, KernelPath::sse2, KernelPath::avx2}) {
        const std::string suffix = std::string("/") + kernelPathName(path);
        add("BM_Scenes_Backdrop" + suffix, backdrop, path);
        // 9.0 s falls after the logo appears at 8.8 s; 2.0 s shows only the first overlay.
        add("BM_Scenes_IntroFrameLogo" + suffix, introFrame, path, 9.0);
        add("BM_Scenes_IntroFrameFirstOverlay" + suffix, introFrame, path, 2.0);
        add("BM_Scenes_StoryFrame" + suffix, storyFrame, path);
    }
    return true;
}();

}  // namespace
