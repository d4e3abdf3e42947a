// World loading: preparing and loading a mesh of 20000 faces, against the plain quadratic scan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../tests/world/chunk_writer.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

constexpr int kGrid = 100;  // 100 x 100 quads: 10201 vertices, 20000 faces

// A rippled grid in the file's axes (z up), fixed data.
ChunkWriter gridFile() {
    std::vector<float> xyz;
    for (int row = 0; row <= kGrid; ++row) {
        for (int column = 0; column <= kGrid; ++column) {
            xyz.insert(xyz.end(), {static_cast<float>(column), static_cast<float>(row),
                                   static_cast<float>(std::sin(column * 0.3) * std::cos(row * 0.2))});
        }
    }
    std::vector<int> faces;
    for (int row = 0; row < kGrid; ++row) {
        for (int column = 0; column < kGrid; ++column) {
            const int a = row * (kGrid + 1) + column;
            faces.insert(faces.end(), {a, a + 1, a + kGrid + 2, a, a + kGrid + 2, a + kGrid + 1});
        }
    }
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D).begin(0x4000).str("Grid").begin(0x4100);
    w.vertices(xyz).beginFaces(faces).end();
    w.end().end().end().end();
    return w;
}

std::unique_ptr<World> loadGrid() {
    const ChunkWriter file = gridFile();
    std::unique_ptr<World> world;
    loadWorld(file.bytes(), "grid.3ds", world);
    return world;
}

// Bounding box, face normals and vertex normals of the 20000-face mesh.
void BM_World_PrepareMesh20000(benchmark::State& state) {
    const auto world = loadGrid();
    MeshObject& mesh = *world->objects[0];
    for (auto _ : state) {
        mesh.computeBoundingBox();
        mesh.computeFaceNormals();
        mesh.computeVertexNormals();
        benchmark::DoNotOptimize(mesh.vertexNormals.data());
    }
    state.counters["faces"] = mesh.faceCount;
}
BENCHMARK(BM_World_PrepareMesh20000)->Unit(benchmark::kMillisecond);

// The same vertex normals by scanning every face for every vertex: the reference form.
void BM_World_VertexNormalsByScan20000(benchmark::State& state) {
    const auto world = loadGrid();
    MeshObject& mesh = *world->objects[0];
    for (auto _ : state) {
        mesh.computeVertexNormalsByScan();
        benchmark::DoNotOptimize(mesh.vertexNormals.data());
    }
}
BENCHMARK(BM_World_VertexNormalsByScan20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole load from bytes in memory: both passes, preparation, buffers.
void BM_World_Load20000(benchmark::State& state) {
    const ChunkWriter file = gridFile();
    for (auto _ : state) {
        std::unique_ptr<World> world;
        loadWorld(file.bytes(), "grid.3ds", world);
        benchmark::DoNotOptimize(world.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_World_Load20000)->Unit(benchmark::kMillisecond);

}  // namespace
