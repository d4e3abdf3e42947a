// The frames of the native scene benchmarks (intro with the logo, story stage 3, credits at given
// times) rendered by the WebAssembly build under node, timed by the process's processor time: the
// wasm code's own speed, which the page's wall-clock timer on a shared machine only bounds. Run by
// ./dev bench-web (tests/web/speed.mjs) as
//   node zemrik-web-bench.js FOLDER TENTH...
// where FOLDER holds data/ and each TENTH is a credits music time in tenths of a second; prints one
// JSON object of milliseconds a frame.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/view.h"
#include "scenes/blend.h"
#include "scenes/credits.h"
#include "scenes/intro.h"
#include "scenes/story.h"

EM_JS(double, processorMs, (), {
    const used = process.cpuUsage();
    return (used.user + used.system) / 1000;
});

namespace {

// The fastest of several batches, after a warm-up that lets the engine compile the hot code fully.
template <class Render>
double frameMs(Render render) {
    constexpr int kWarmUp = 100, kBatches = 15, kFrames = 40;
    for (int i = 0; i < kWarmUp; ++i) render();
    double fastest = 1e30;
    for (int b = 0; b < kBatches; ++b) {
        const double start = processorMs();
        for (int i = 0; i < kFrames; ++i) render();
        fastest = std::min(fastest, (processorMs() - start) / kFrames);
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: zemrik-web-bench FOLDER-HOLDING-DATA [CREDITS-TENTH...]\n");
        return 2;
    }
    for (Result (*load)() : {loadIntro, loadStory, loadCredits}) {
        if (const Result status = load(); !status) {
            std::fprintf(stderr, "%s\n", status.text().c_str());
            return 1;
        }
    }
    initBlendTable();
    resetIntro();
    std::vector<std::uint32_t> view(kViewPixels);

    const double intro = frameMs([&] { renderIntro(view.data(), 9.0); });
    // As the native benchmark: stage 3 reached through the stages before it.
    resetStoryStage();
    for (double t : {16.9, 21.0, 25.3}) renderStory(view.data(), t);
    const double story = frameMs([&] { renderStory(view.data(), 25.3); });
    std::printf("{\"intro\": %.4f, \"story\": %.4f, \"credits\": {", intro, story);
    for (int i = 2; i < argc; ++i) {
        const int tenth = std::atoi(argv[i]);
        resetCredits();
        renderCredits(view.data(), 50.3);
        const double credits = frameMs([&] { renderCredits(view.data(), tenth / 10.0); });
        std::printf("%s\"%d\": %.4f", i > 2 ? ", " : "", tenth, credits);
    }
    std::printf("}}\n");
    return 0;
}
