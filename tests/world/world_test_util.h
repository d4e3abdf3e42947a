// Loading worlds from bytes built in a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "world/chunk_writer.h"
#include "world/load3ds.h"

// Loads the bytes, expecting success.
inline std::unique_ptr<World> loadOk(const ChunkWriter& file) {
    std::unique_ptr<World> world;
    const Result status = loadWorld(file.bytes(), "test.3ds", world);
    EXPECT_TRUE(status.ok) << status.text();
    return world;
}

// Loads the bytes, expecting failure; returns the message.
inline std::string loadError(const ChunkWriter& file) {
    std::unique_ptr<World> world;
    const Result status = loadWorld(file.bytes(), "test.3ds", world);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(world, nullptr);
    return status.text();
}

// A file with one mesh named name: vertices (x, y, z as stored), faces, and whatever the caller
// adds inside the mesh.
template <typename Extra>
ChunkWriter oneMesh(const std::string& name, const std::vector<float>& xyz, const std::vector<int>& abc, Extra extra) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0x4000).str(name).begin(0x4100).vertices(xyz).beginFaces(abc).end();
    extra(w);
    w.end().end();  // mesh, named object
    w.end().end();  // editor data, main
    return w;
}
