// Fill rates of the triangle fillers against a plain fill of the view, and triangle setup rates.
// Pixels per second are counted from the walk's own spans; fixed seeds, fixed data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "driver/view.h"
#include "pipeline/polygon.h"
#include "raster/fill.h"
#include "raster/walk.h"

namespace {

constexpr Fixed16 px(int pixels) {
    return static_cast<Fixed16>(pixels * 65536);
}

template <class Vertex>
std::int64_t pixelsOf(const Vertex (&triangle)[3]) {
    std::int64_t pixels = 0;
    walkTriangle<WalkBounds::kClampToView>(triangle, [&](std::int32_t, std::int32_t xl, std::int32_t xr, const Fixed16*,
                                                         const Fixed16*) { pixels += xr - xl; });
    return pixels;
}

std::vector<std::uint32_t> makeTexture() {
    std::vector<std::uint32_t> texture(kTextureTexels);
    std::mt19937 random(7);
    for (std::uint32_t& texel : texture) texel = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
    return texture;
}

// The whole view as two triangles, texture coordinates tiling the texture about twice across.
const TexturedTriangle kLarge[2] = {
    {{0, 0, 0, 0}, {px(640), 0, px(500), px(40)}, {0, px(360), px(-30), px(300)}},
    {{px(640), 0, px(500), px(40)}, {px(640), px(360), px(470), px(340)}, {0, px(360), px(-30), px(300)}},
};

// Triangles of about 20 pixels scattered over the view, fractional corners, as the pipeline emits them.
std::vector<PolygonRecord> smallRecords(std::int32_t type, const std::uint32_t* texture) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> column(px(8), px(632)), row(px(8), px(352));
    std::uniform_int_distribution<std::int32_t> reach(px(-4), px(4));
    std::vector<PolygonRecord> records;
    while (records.size() < 4096) {
        PolygonRecord record{};
        record.type = type;
        record.colour = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
        record.texture = texture;
        record.vertexCount = 3;
        const Fixed16 x = column(random), y = row(random);
        record.vertices[0] = {x + px(-3), y + px(-3), 0, px(10), px(10)};
        record.vertices[1] = {x + px(4) + reach(random) / 4, y + reach(random) / 2, 0, px(20), px(12)};
        record.vertices[2] = {x + reach(random) / 2, y + px(4) + reach(random) / 4, 0, px(13), px(22)};
        const FlatTriangle flat = {{record.vertices[0].x, record.vertices[0].y},
                                   {record.vertices[1].x, record.vertices[1].y},
                                   {record.vertices[2].x, record.vertices[2].y}};
        const std::int64_t pixels = pixelsOf(flat);
        if (pixels >= 14 && pixels <= 26) records.push_back(record);
    }
    return records;
}

void BM_Raster_FillViewBaseline(benchmark::State& state) {
    std::vector<std::uint32_t> view(kViewPixels);
    std::uint32_t colour = 0x00102030;
    for (auto _ : state) {
        std::fill(view.begin(), view.end(), colour++);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kViewPixels);
}
BENCHMARK(BM_Raster_FillViewBaseline);

template <bool kPlain>
void BM_Raster_FlatLarge(benchmark::State& state) {
    std::vector<std::uint32_t> view(kViewPixels);
    FlatTriangle flat[2];
    std::int64_t pixels = 0;
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 3; ++i) flat[t][i] = {kLarge[t][i].x, kLarge[t][i].y};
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
        keys[i] = static_cast<std::uint32_t>(i) << 16;
        const FlatTriangle flat = {{records[i].vertices[0].x, records[i].vertices[0].y},
                                   {records[i].vertices[1].x, records[i].vertices[1].y},
                                   {records[i].vertices[2].x, records[i].vertices[2].y}};
        pixels += pixelsOf(flat);
    }
    for (auto _ : state) {
        drawPolygonList(keys.data(), records.data(), view.data(), static_cast<std::uint32_t>(keys.size()),
                        sizeof(PolygonRecord));
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pixels), benchmark::Counter::kIsRate);
    state.counters["pixels/triangle"] = static_cast<double>(pixels) / static_cast<double>(records.size());
}

void BM_Raster_FlatSmall(benchmark::State& state) {
    smallTriangles(state, kPolygonFlat);
}
BENCHMARK(BM_Raster_FlatSmall);

void BM_Raster_TexturedSmall(benchmark::State& state) {
    smallTriangles(state, kPolygonTextured);
}
BENCHMARK(BM_Raster_TexturedSmall);

}  // namespace
