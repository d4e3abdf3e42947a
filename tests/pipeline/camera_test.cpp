// Frame setup: object placement, the light direction and the box-first order of the transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pipeline/camera.h"
#include "tests/pipeline/world_builder.h"
#include "world/load3ds.h"

namespace {

using pipelinetest::makeWorld;
using pipelinetest::TestMesh;

// Per-component closeness to within 1e-6.
void expectNear(const Vec3& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
    EXPECT_NEAR(actual.z, z, 1e-6f);
}

// The mesh origin (1, 1, 1) is subtracted and the position (0, 0, 20) is added. Vertex (1, 1, 1)
// lands at (0, 0, 20) and (2, 1, 1) lands at (1, 0, 20). w stays exactly 1.
TEST(WorldRender, ObjectLocalOriginLandsAtItsPosition) {
    TestMesh mesh;
    mesh.vertices = {{1, 1, 1}, {2, 1, 1}};
    mesh.origin = {1, 1, 1};
    mesh.position = {0, 0, 20};
    auto world = makeWorld({mesh}, {pipelinetest::flatMaterial(255, 255, 255)}, Vec3{0, 0, 0}, Vec3{0, 0, 10});
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 0.0f);
    const MeshObject& object = *world->objects[0];
    expectNear(xyz(object.transformedVertices[0]), 0, 0, 20);
    expectNear(xyz(object.transformedVertices[1]), 1, 0, 20);  // world +x stays camera +x
    EXPECT_EQ(object.transformedVertices[0].w, 1.0f);
    expectNear(world->objectPositions[0], 0, 0, 20);
    // The box (half-extents 2, 1, 1 about the vertices' origin) follows the same path.
    expectNear(xyz(object.transformedBox[0]), 1, -0, 20);
    expectNear(xyz(object.transformedBox[7]), -3, 2, 18);
}

// The vector from target to camera is (3, 4, 0), of length 5, which normalises to (0.6, 0.8, 0).
// The frustum's forward vector is its negation.
TEST(WorldRender, ViewDirectionPointsFromTargetToCamera) {
    auto world = makeWorld({}, {pipelinetest::flatMaterial(1, 2, 3)}, Vec3{3, 4, 0}, Vec3{0, 0, 0});
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 0.0f);
    expectNear(world->viewDirection, 0.6f, 0.8f, 0.0f);
    expectNear(world->frustum.forward, -0.6f, -0.8f, 0.0f);
    expectNear(world->cameraPosition, 3, 4, 0);
    expectNear(world->cameraTarget, 0, 0, 0);
}

// A zero-length direction comes out as the zero vector rather than a normalised NaN.
TEST(WorldRender, CameraOnItsTargetGivesZeroViewDirection) {
    auto world = makeWorld({}, {pipelinetest::flatMaterial(1, 2, 3)}, Vec3{3, 4, 0}, Vec3{3, 4, 0});
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 0.0f);
    expectNear(world->viewDirection, 0, 0, 0);
}

// An empty KeyTrack at time 1 leaves the hand-set position as it was.
TEST(WorldRender, TrackWithoutKeysLeavesPositionUnchanged) {
    TestMesh mesh;
    mesh.vertices = {{0, 0, 0}};
    auto world = makeWorld({mesh}, {pipelinetest::flatMaterial(1, 2, 3)}, Vec3{0, 0, 0}, Vec3{0, 0, 10});
    world->objectTracks[0] = KeyTrack{};
    world->objectPositions[0] = {5, 6, 7};
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 1.0f);
    expectNear(world->objectPositions[0], 5, 6, 7);
}

}  // namespace

namespace {

// The box-first frame setup draws exactly what the plain order draws, across the data pack's flight.
TEST(WorldRender, BoxFirstSetupDrawsWhatThePlainOrderDraws) {
    // Each sampled time, in steps of 0.37 below 20, is rendered once with the box-first setup and
    // once with the reference setup, and frames whose pixels differ are counted.
    std::unique_ptr<World> world;
    const std::string path = std::string(ZEMRIK_DATA_DIR) + "/creds.3ds";
    const Result status = loadWorld(path, world);
    ASSERT_TRUE(status.ok) << status.text();
    std::vector<std::uint32_t> fast(kViewPixels), plain(kViewPixels);
    int differing = 0;
    for (float time = 0.0f; time < 20.0f; time += 0.37f) {
        std::fill(fast.begin(), fast.end(), 0u);
        std::fill(plain.begin(), plain.end(), 0u);
        useReferenceFrameSetup(false);
        world->render(fast.data(), time);
        useReferenceFrameSetup(true);
        world->render(plain.data(), time);
        // The switch is turned back off after each pair, so the default setup is left in force.
        useReferenceFrameSetup(false);
        differing += fast != plain;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
