// Fill rates of the triangle fillers against a plain fill of the view and a plain fan filler, and
// triangle setup rates.
// Pixels per second are counted from the walk's own spans; fixed seeds, fixed data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "base/view.h"
#include "bench/plain_fan.h"
#include "pipeline/build.h"
#include "pipeline/sort.h"
#include "raster/fill.h"
#include "raster/polygon.h"
#include "raster/walk.h"
#include "scenes/credits.h"
#include "world/world.h"

namespace {

constexpr Fixed16 px(int pixels) {
    // This converts whole pixels to 16.16: px(640) is 41943040. It overflows an int from 32768
    // pixels upward.
    return static_cast<Fixed16>(pixels * 65536);
}

template <class Vertex>
std::int64_t pixelsOf(const Vertex (&triangle)[3]) {
    // This is the pixel count the view-clamped walk visits, the sum of xr - xl over its spans. It
    // serves as the items figure for the fill benchmarks.
    std::int64_t pixels = 0;
    walkTriangle<WalkBounds::kClampToView>(triangle, [&](std::int32_t, std::int32_t xl, std::int32_t xr, const Fixed16*,
                                                         const Fixed16*) { pixels += xr - xl; });
    return pixels;
}

std::vector<std::uint32_t> makeTexture() {
    std::vector<std::uint32_t> texture(kTextureTexels);
    // Seed 7 makes every texture identical from run to run. The mask clears the top byte and keeps
    // 24-bit colours.
    std::mt19937 random(7);
    for (std::uint32_t& texel : texture) texel = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
    return texture;
}

// The whole view as two triangles, texture coordinates tiling the texture about twice across.
const TexturedTriangle kLarge[2] = {
    {{0, 0, 0, 0}, {px(640), 0, px(500), px(40)}, {0, px(360), px(-30), px(300)}},
    {{px(640), 0, px(500), px(40)}, {px(640), px(360), px(470), px(340)}, {0, px(360), px(-30), px(300)}},
};

// A mesh of triangles over the whole view, drawn in mesh order as the pipeline emits a model's faces:
// kColumns x kRows square cells, two triangles each, inner corners jittered off the pixel grid by up to
// 15/64 of a cell. 100 x 56 cells of 6.4 pixels give triangles of about 20 pixels.
template <int kColumns = 100, int kRows = 56>
std::vector<PolygonRecord> smallRecords(std::int32_t type, const std::uint32_t* texture) {
    // For 100 columns a cell is 6.4 pixels, and the jitter bound is 6.4 × 15/64 = 1.5 pixels,
    // which is 98304 in 16.16.
    constexpr double kCell = 640.0 / kColumns;
    constexpr auto kJitter = static_cast<std::int32_t>(kCell * 0.234375 * 65536);
    // Seed 11 gives each call the same mesh. The same generator then also supplies the colours,
    // after the jitter.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> jitter(-kJitter, kJitter);
    std::vector<ScreenVertex> corners;
    // The corner grid is (kColumns + 1) × (kRows + 1), so 101 × 57 corners for the default. The
    // mesh spans 640 × 358.4 pixels.
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i) {
            Fixed16 x = static_cast<Fixed16>(i * kCell * 65536), y = static_cast<Fixed16>(j * kCell * 65536);
            // Corners on the border stay on the grid, so the mesh's outline is exact and only the
            // inner shared corners move.
            if (i > 0 && i < kColumns) x += jitter(random);
            if (j > 0 && j < kRows) y += jitter(random);
            // Texture coordinates step 3 texels per corner and wrap at 256. Depth is 0 throughout.
            corners.push_back({x, y, 0, px(i * 3 % 256), px(j * 3 % 256)});
        }
    }
    // Corners are stored row by row, kColumns + 1 to a row.
    auto corner = [&](int i, int j) { return corners[j * (kColumns + 1) + i]; };
    std::vector<PolygonRecord> records;
    auto add = [&](const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
        PolygonRecord record{};
        record.type = type;
        record.colour = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
        record.texture = texture;
        record.vertexCount = 3;
        record.vertices[0] = a;
        record.vertices[1] = b;
        record.vertices[2] = c;
        records.push_back(record);
    };
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            // Each cell is split along its diagonal from (i+1, j) to (i, j+1). The default gives
            // 100 × 56 × 2 = 11200 records.
            add(corner(i, j), corner(i + 1, j), corner(i, j + 1));
            add(corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
    }
    return records;
}

void BM_Raster_FillViewBaseline(benchmark::State& state) {
    std::vector<std::uint32_t> view(kViewPixels);
    std::uint32_t colour = 0x00102030;
    for (auto _ : state) {
        // The colour changes every pass, so each fill writes different values.
        std::fill(view.begin(), view.end(), colour++);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    // Items here are pixels, the same unit the large-triangle fills report.
    state.SetItemsProcessed(state.iterations() * kViewPixels);
}
BENCHMARK(BM_Raster_FillViewBaseline);

template <bool kPlain>
void BM_Raster_FlatLarge(benchmark::State& state) {
    std::vector<std::uint32_t> view(kViewPixels);
    FlatTriangle flat[2];
    std::int64_t pixels = 0;
    for (int t = 0; t < 2; ++t) {
        // The flat filler takes positions only, so u and v are dropped.
        for (int i = 0; i < 3; ++i) flat[t][i] = {kLarge[t][i].x, kLarge[t][i].y};
        // The pixel count is taken once, outside the timed loop.
        pixels += pixelsOf(flat[t]);
    }
    std::uint32_t colour = 0x00102030;
    for (auto _ : state) {
        for (const FlatTriangle& triangle : flat) {
            if (kPlain) {
                fillFlatTriangleReference(triangle, colour, view.data());
            } else {
                fillFlatTriangle(triangle, colour, view.data());
            }
        }
        ++colour;
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_Raster_FlatLarge<false>)->Name("BM_Raster_FlatLarge");
BENCHMARK(BM_Raster_FlatLarge<true>)->Name("BM_Raster_FlatLargePlain");

template <bool kPlain>
void BM_Raster_TexturedLarge(benchmark::State& state) {
    std::vector<std::uint32_t> view(kViewPixels);
    const std::vector<std::uint32_t> texture = makeTexture();
    // The count comes from the same two triangles the flat benchmark uses.
    const std::int64_t pixels = pixelsOf(kLarge[0]) + pixelsOf(kLarge[1]);
    for (auto _ : state) {
        for (const TexturedTriangle& triangle : kLarge) {
            if (kPlain) {
                fillTexturedTriangleReference(triangle, texture.data(), view.data());
            } else {
                fillTexturedTriangle(triangle, texture.data(), view.data());
            }
        }
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_Raster_TexturedLarge<false>)->Name("BM_Raster_TexturedLarge");
BENCHMARK(BM_Raster_TexturedLarge<true>)->Name("BM_Raster_TexturedLargePlain");

// Small triangles through drawPolygonList: items are triangles; the pixel rate is a counter.
void smallTriangles(benchmark::State& state, std::int32_t type) {
    std::vector<std::uint32_t> view(kViewPixels);
    const std::vector<std::uint32_t> texture = makeTexture();
    const std::vector<PolygonRecord> records = smallRecords(type, texture.data());
    std::vector<std::uint32_t> keys(records.size());
    std::int64_t pixels = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Keys put the record index in the upper 16 bits and leave the depth bits zero, so records
        // are drawn in mesh order. The tiny mesh's 30176 records still fit in 16 bits.
        keys[i] = static_cast<std::uint32_t>(i) << 16;
        const FlatTriangle flat = {{records[i].vertices[0].x, records[i].vertices[0].y},
                                   {records[i].vertices[1].x, records[i].vertices[1].y},
                                   {records[i].vertices[2].x, records[i].vertices[2].y}};
        // Pixels are counted from the first three vertices through the clamped walk, outside the
        // timed loop.
        pixels += pixelsOf(flat);
    }
    for (auto _ : state) {
        // The last argument is the record stride in bytes.
        drawPolygonList(keys.data(), records.data(), view.data(), static_cast<std::uint32_t>(keys.size()),
                        sizeof(PolygonRecord));
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
    // kIsRate divides the total pixel count by the measured time, giving pixels per second.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pixels), benchmark::Counter::kIsRate);
    // This is the mean pixel count per record, so the triangle sizes can be read alongside the
    // rates.
    state.counters["pixels/triangle"] = static_cast<double>(pixels) / static_cast<double>(records.size());
}

// The first three corners of each record, as the fillers take them.
struct Corners {
    FlatTriangle triangle;
};
std::vector<Corners> flatCorners(const std::vector<PolygonRecord>& records) {
    // Each element keeps only the x and y of the record's first three vertices.
    std::vector<Corners> corners(records.size());
    for (std::size_t t = 0; t < records.size(); ++t) {
        for (int i = 0; i < 3; ++i) corners[t].triangle[i] = {records[t].vertices[i].x, records[t].vertices[i].y};
    }
    return corners;
}

// The same small triangles walked with a sink that writes nothing: the setup and the row stepping alone.
void BM_Raster_WalkSmall(benchmark::State& state) {
    const std::vector<PolygonRecord> records = smallRecords(kPolygonFlat, nullptr);
    const std::vector<Corners> corners = flatCorners(records);
    for (auto _ : state) {
        std::int32_t rows = 0;
        for (const Corners& each : corners) {
            // The callback runs once per span, so rows counts the spans the generic clamped walk
            // emits.
            walkTriangle<WalkBounds::kClampToView>(each.triangle, [&](std::int32_t, std::int32_t, std::int32_t,
                                                                      const Fixed16*, const Fixed16*) { ++rows; });
        }
        // Keeping rows observable stops the walk from being removed.
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_Raster_WalkSmall);

// The fillers' walk over the same triangles with a sink that counts rows: setup and stepping alone.
void BM_Raster_WalkSmallFast(benchmark::State& state) {
    const std::vector<PolygonRecord> records = smallRecords(kPolygonFlat, nullptr);
    const std::vector<Corners> corners = flatCorners(records);
    for (auto _ : state) {
        std::int32_t rows = 0;
        for (const Corners& each : corners) {
            // This is the same count through walkTriangleFast, to be read against
            // BM_Raster_WalkSmall.
            walkTriangleFast(each.triangle,
                             [&](std::int32_t, std::int32_t, std::int32_t, const Fixed16*, const Fixed16*) { ++rows; });
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_Raster_WalkSmallFast);

void BM_Raster_FlatSmallDirect(benchmark::State& state) {
    const std::vector<PolygonRecord> records = smallRecords(kPolygonFlat, nullptr);
    const std::vector<Corners> corners = flatCorners(records);
    std::vector<std::uint32_t> view(kViewPixels);
    for (auto _ : state) {
        // This calls fillFlatTriangle directly with one colour, bypassing drawPolygonList's
        // per-record dispatch.
        for (const Corners& each : corners) fillFlatTriangle(each.triangle, 0x123456, view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_Raster_FlatSmallDirect);

void BM_Raster_FlatSmall(benchmark::State& state) {
    smallTriangles(state, kPolygonFlat);
}
BENCHMARK(BM_Raster_FlatSmall);

void BM_Raster_TexturedSmall(benchmark::State& state) {
    smallTriangles(state, kPolygonTextured);
}
BENCHMARK(BM_Raster_TexturedSmall);

// The fillers behind drawPolygonList against the plain fan filler (bench/plain_fan.h) on the same
// records: about 30000 triangles of a few pixels each (164 x 92 cells of 3.9 pixels), about 1800 of
// some 130 pixels (40 x 22 cells of 16 pixels), and the whole view as two triangles. Items are
// triangles; read each pair's times as a ratio.
std::vector<PolygonRecord> tinyRecords(std::int32_t type, const std::uint32_t* texture) {
    // Cells are 640/164 ≈ 3.9 pixels, which gives 30176 triangles of about 7.6 pixels each.
    return smallRecords<164, 92>(type, texture);
}

std::vector<PolygonRecord> mediumRecords(std::int32_t type, const std::uint32_t* texture) {
    // Cells are exactly 16 pixels, giving 1760 triangles of about 128 pixels each.
    return smallRecords<40, 22>(type, texture);
}

std::vector<PolygonRecord> largeRecords(std::int32_t type, const std::uint32_t* texture) {
    std::vector<PolygonRecord> records;
    for (const TexturedTriangle& triangle : kLarge) {
        PolygonRecord record{};
        record.type = type;
        record.colour = 0x00405060;
        record.texture = texture;
        record.vertexCount = 3;
        for (int i = 0; i < 3; ++i) {
            // Each kLarge corner is copied with depth 0 and its own u and v. The records are flat
            // or textured according to type.
            record.vertices[i] = {triangle[i].x, triangle[i].y, 0, triangle[i].u, triangle[i].v};
        }
        records.push_back(record);
    }
    return records;
}

template <bool kPlain>
void fanRecords(benchmark::State& state, const std::vector<PolygonRecord>& records) {
    std::vector<std::uint32_t> view(kViewPixels);
    std::vector<std::uint32_t> keys(records.size());
    // Keys hold bare record indices, so both fillers draw the records in the same order.
    for (std::size_t i = 0; i < records.size(); ++i) keys[i] = static_cast<std::uint32_t>(i) << 16;
    const auto count = static_cast<std::uint32_t>(records.size());
    std::int64_t pixels = 0;
    // All of these records are triangles, so their first three corners cover all of each one.
    for (const Corners& each : flatCorners(records)) pixels += pixelsOf(each.triangle);
    for (auto _ : state) {
        if (kPlain) {
            drawPolygonListPlain(keys.data(), records.data(), view.data(), count);
        } else {
            drawPolygonList(keys.data(), records.data(), view.data(), count, sizeof(PolygonRecord));
        }
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
    state.counters["pixels/triangle"] = static_cast<double>(pixels) / static_cast<double>(records.size());
}

template <bool kPlain>
void BM_Raster_FanTinyFlat(benchmark::State& state) {
    fanRecords<kPlain>(state, tinyRecords(kPolygonFlat, nullptr));
}
BENCHMARK(BM_Raster_FanTinyFlat<false>)->Name("BM_Raster_FanTinyFlat");
BENCHMARK(BM_Raster_FanTinyFlat<true>)->Name("BM_Raster_FanTinyFlatPlain");

template <bool kPlain>
void BM_Raster_FanTinyTextured(benchmark::State& state) {
    // The texture outlives fanRecords, which runs the whole timed loop inside this call.
    const std::vector<std::uint32_t> texture = makeTexture();
    fanRecords<kPlain>(state, tinyRecords(kPolygonTextured, texture.data()));
}
BENCHMARK(BM_Raster_FanTinyTextured<false>)->Name("BM_Raster_FanTinyTextured");
BENCHMARK(BM_Raster_FanTinyTextured<true>)->Name("BM_Raster_FanTinyTexturedPlain");

template <bool kPlain>
void BM_Raster_FanMediumFlat(benchmark::State& state) {
    fanRecords<kPlain>(state, mediumRecords(kPolygonFlat, nullptr));
}
BENCHMARK(BM_Raster_FanMediumFlat<false>)->Name("BM_Raster_FanMediumFlat");
BENCHMARK(BM_Raster_FanMediumFlat<true>)->Name("BM_Raster_FanMediumFlatPlain");

template <bool kPlain>
void BM_Raster_FanMediumTextured(benchmark::State& state) {
    const std::vector<std::uint32_t> texture = makeTexture();
    fanRecords<kPlain>(state, mediumRecords(kPolygonTextured, texture.data()));
}
BENCHMARK(BM_Raster_FanMediumTextured<false>)->Name("BM_Raster_FanMediumTextured");
BENCHMARK(BM_Raster_FanMediumTextured<true>)->Name("BM_Raster_FanMediumTexturedPlain");

template <bool kPlain>
void BM_Raster_FanLargeFlat(benchmark::State& state) {
    fanRecords<kPlain>(state, largeRecords(kPolygonFlat, nullptr));
}
BENCHMARK(BM_Raster_FanLargeFlat<false>)->Name("BM_Raster_FanLargeFlat");
BENCHMARK(BM_Raster_FanLargeFlat<true>)->Name("BM_Raster_FanLargeFlatPlain");

template <bool kPlain>
void BM_Raster_FanLargeTextured(benchmark::State& state) {
    const std::vector<std::uint32_t> texture = makeTexture();
    fanRecords<kPlain>(state, largeRecords(kPolygonTextured, texture.data()));
}
BENCHMARK(BM_Raster_FanLargeTextured<false>)->Name("BM_Raster_FanLargeTextured");
BENCHMARK(BM_Raster_FanLargeTextured<true>)->Name("BM_Raster_FanLargeTexturedPlain");

// One frame of the data pack's credits as the show draws it: the records and their depth order taken
// once at music time Arg / 10 (the scene started at 50.3 s), then only drawPolygonList timed over them.
// The frame's backdrop is not redrawn between passes: the fillers overwrite what they covered before.
void BM_Raster_CreditsRecords(benchmark::State& state) {
    // The static initialiser runs once per process. It moves the working directory beside the data
    // pack before loading.
    static const bool loaded = [] {
        std::filesystem::current_path(std::filesystem::path(ZEMRIK_DATA_DIR).parent_path());
        const Result status = loadCredits();
        if (!status) std::fprintf(stderr, "%s\n", status.text().c_str());
        return status.ok;
    }();
    const World* world = creditsLoadedWorld();
    if (!loaded || world == nullptr) {
        state.SkipWithError("the data pack's credits do not load");
        return;
    }
    std::vector<std::uint32_t> view(kViewPixels);
    // Rendering at 50.3 first starts the scene as the show does. The second render leaves the
    // world's camera, view direction and transforms at the requested time.
    resetCredits();
    renderCredits(view.data(), 50.3);
    renderCredits(view.data(), static_cast<double>(state.range(0)) / 10.0);
    // The world's own buffers hold the frame just drawn; build it again into buffers of our own.
    std::vector<PolygonRecord> records(world->polygons.size());
    std::uint32_t count = 0;
    for (const auto& object : world->objects) {
        // An object is skipped when its faceCount exceeds the room left, so buildPolygons always
        // has room for faceCount records.
        if (object == nullptr || object->faceCount > records.size() - count) continue;
        count += object->buildPolygons(world->viewDirection, records.data() + count, world->materials.data());
    }
    // The count is capped at kMaxSortedPolygons before keys are built and sorted.
    count = std::min(count, kMaxSortedPolygons);
    std::vector<std::uint32_t> keys(count + 1), sorted(count + 1);
    // Each key combines the record's depth with its index j, and the sort orders the records by
    // depth.
    for (std::uint32_t j = 0; j < count; ++j) keys[j] = sortKey(records[j].depth, j);
    radixSortKeys(keys.data(), sorted.data(), count);
    std::int64_t pixels = 0, flat = 0, textured = 0;
    for (std::uint32_t j = 0; j < count; ++j) {
        const PolygonRecord& record = records[j];
        // These are the same skip rules drawPolygonListPlain applies, so only records that would
        // be drawn are counted.
        const bool drawn = record.type == kPolygonFlat || (record.type == kPolygonTextured && record.texture);
        if (!drawn) continue;
        if (record.vertexCount < 3 || record.vertexCount > kMaxPolygonVertices) continue;
        for (int k = 1; k + 1 < record.vertexCount; ++k) {
            const FlatTriangle triangle = {{record.vertices[0].x, record.vertices[0].y},
                                           {record.vertices[k].x, record.vertices[k].y},
                                           {record.vertices[k + 1].x, record.vertices[k + 1].y}};
            pixels += pixelsOf(triangle);
            // The conditional yields a reference to one of the two counters, and that counter is
            // incremented once per fan triangle.
            ++(record.type == kPolygonFlat ? flat : textured);
        }
    }
    for (auto _ : state) {
        // Every pass draws over the previous pass's pixels in the same view. Only drawPolygonList
        // is timed.
        drawPolygonList(sorted.data(), records.data(), view.data(), count, sizeof(PolygonRecord));
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    // Items are fan triangles, flat and textured together.
    state.SetItemsProcessed(state.iterations() * (flat + textured));
    state.counters["records"] = count;
    state.counters["flat"] = static_cast<double>(flat);
    state.counters["textured"] = static_cast<double>(textured);
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_Raster_CreditsRecords)->Arg(530)->Arg(550)->Unit(benchmark::kMicrosecond);

}  // namespace
