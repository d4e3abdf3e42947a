// Per-frame cost of the credits scene (backdrop, animation, transform, clip, sort, fill) on the data
// pack's world at several music times, to be read against BM_Baseline_CopyView.
// ZEMRIK_BENCH_SAVE_DIR=DIR saves each credits frame drawn as a PNG.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/datafiles.h"
#include "base/view.h"
#include "pipeline/build.h"
#include "pipeline/sort.h"
#include "platform/capture/imagefiles.h"
#include "scenes/credits.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// The data pack is found from the working directory: move beside it once.
bool loadCreditsFromPack() {
    static const bool loaded = [] {
        fs::current_path(fs::path(ZEMRIK_DATA_DIR).parent_path());
        const Result status = loadCredits();
        if (!status) std::fprintf(stderr, "%s\n", status.text().c_str());
        return status.ok;
    }();
    return loaded;
}

// Arg: music time in tenths of a second; the scene started at 50.3 s as in the show.
void BM_Credits_Frame(benchmark::State& state) {
    if (!loadCreditsFromPack()) {
        state.SkipWithError("the data pack's credits do not load");
        return;
    }
    const double t = static_cast<double>(state.range(0)) / 10.0;
    std::vector<std::uint32_t> view(kViewPixels);
    resetCredits();
    renderCredits(view.data(), 50.3);
    for (auto _ : state) {
        renderCredits(view.data(), t);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    if (const char* dir = std::getenv("ZEMRIK_BENCH_SAVE_DIR")) {
        std::string error;
        writePng(std::string(dir) + "/credits-" + std::to_string(state.range(0)) + ".png", view.data(), kViewWidth,
                 kViewHeight, error);
    }
}
// Every second of the flight, and every tenth of a second through its busy start, where the camera passes
// the first two boards: the busiest frame lies there.
BENCHMARK(BM_Credits_Frame)->DenseRange(510, 660, 10)->DenseRange(521, 559, 1);

// BM_Credits_Frame with the geometry's plain paths (useReferenceGeometry): what the fast paths save.
void BM_Credits_FramePlainGeometry(benchmark::State& state) {
    useReferenceGeometry(true);
    BM_Credits_Frame(state);
    useReferenceGeometry(false);
}
BENCHMARK(BM_Credits_FramePlainGeometry)->Arg(530);

// The geometry alone, without backdrop or fill: animation, transform, box tests, projection, facing,
// clipping, shading and the sort, on the data pack's world (textures unbound, so every triangle is
// built as a flat one). Arg: music time in tenths of a second, the scene having started at 50.3 s.
void BM_Credits_GeometryOnly(benchmark::State& state) {
    static std::unique_ptr<World> world;
    if (!world) {
        fs::current_path(fs::path(ZEMRIK_DATA_DIR).parent_path());
        if (!loadWorld(dataPath("data\\creds.3ds"), world)) {
            state.SkipWithError("the data pack's world does not load");
            return;
        }
    }
    const float time = static_cast<float>(static_cast<double>(state.range(0)) / 10.0 - 50.3);
    std::uint32_t records = 0;
    for (auto _ : state) {
        const auto place = [&](const KeyTrack& track, Vec3& position) {
            const Key* key = track.sample(world->frameCount, time, 25.0f);
            position = {key->x, key->y, key->z};
        };
        place(world->cameraTrack, world->cameraPosition);
        place(world->targetTrack, world->cameraTarget);
        for (std::uint32_t j = 0; j < world->objectCount; ++j) place(world->objectTracks[j], world->objectPositions[j]);
        world->viewDirection = {world->cameraPosition.x - world->cameraTarget.x,
                                world->cameraPosition.y - world->cameraTarget.y,
                                world->cameraPosition.z - world->cameraTarget.z};
        vecNormalize(world->viewDirection);
        world->frustum.setCamera(world->cameraPosition, world->cameraRoll, world->cameraTarget);
        world->transformObjects();
        records = 0;
        for (auto& object : world->objects) {
            records +=
                object->buildPolygons(world->viewDirection, world->polygons.data() + records, world->materials.data());
        }
        for (std::uint32_t j = 0; j < records; ++j) world->sortKeys[j] = sortKey(world->polygons[j].depth, j);
        (referenceGeometry() ? radixSortKeys : radixSortKeysFast)(world->sortKeys.data(), world->sortedIndices.data(),
                                                                  records);
        benchmark::DoNotOptimize(world->sortedIndices.data());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_Credits_GeometryOnly)->Arg(510)->Arg(530)->Arg(550)->Arg(600)->Arg(650);

// BM_Credits_GeometryOnly on the plain paths.
void BM_Credits_GeometryOnlyPlain(benchmark::State& state) {
    useReferenceGeometry(true);
    BM_Credits_GeometryOnly(state);
    useReferenceGeometry(false);
}
BENCHMARK(BM_Credits_GeometryOnlyPlain)->Arg(510)->Arg(530)->Arg(550)->Arg(600)->Arg(650);

}  // namespace
