// Frame setup: the camera vectors, the view matrix, object placement and the light direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "pipeline/camera.h"
#include "pipeline/frustum.h"
#include "tests/pipeline/world_builder.h"
#include "world/load3ds.h"

namespace {

using pipelinetest::makeWorld;
using pipelinetest::TestMesh;

Vec4 apply(const Matrix4& m, const Vec3& p) {
    Vec4 in{p.x, p.y, p.z, 1.0f};
    Vec4 out{};
    transformPoints(m, &in, &out, Vec3{0.0f, 0.0f, 0.0f}, 1);
    return out;
}

void expectNear(const Vec3& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
    EXPECT_NEAR(actual.z, z, 1e-6f);
}

TEST(FrustumCamera, RollZeroLooksAlongZWithWorldUpDrawnUp) {
    Frustum frustum;
    frustum.init(512.0f, 638.0f, 358.0f);
    frustum.setCamera(Vec3{0, 0, 0}, 0.0f, Vec3{0, 0, 10});
    expectNear(frustum.forward, 0, 0, 1);
    expectNear(frustum.down, 0, -1, 0);
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    expectNear(Vec3{rotation.m[0], rotation.m[1], rotation.m[2]}, 1, 0, 0);   // r
    expectNear(Vec3{rotation.m[4], rotation.m[5], rotation.m[6]}, 0, -1, 0);  // u
    expectNear(Vec3{rotation.m[8], rotation.m[9], rotation.m[10]}, 0, 0, 1);  // d
    expectNear(xyz(apply(view, Vec3{1, 2, 5})), 1, -2, 5);
}

TEST(FrustumCamera, RollQuarterTurn) {
    Frustum frustum;
    frustum.setCamera(Vec3{0, 0, 0}, static_cast<float>(std::numbers::pi / 2), Vec3{0, 0, 10});
    expectNear(frustum.down, 1, 0, 0);
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    expectNear(Vec3{rotation.m[0], rotation.m[1], rotation.m[2]}, 0, 1, 0);
    expectNear(Vec3{rotation.m[4], rotation.m[5], rotation.m[6]}, 1, 0, 0);
    expectNear(xyz(apply(view, Vec3{1, 2, 5})), 2, 1, 5);
}

TEST(FrustumCamera, EyeIsTranslatedAway) {
    Frustum frustum;
    frustum.setCamera(Vec3{10, 20, 30}, 0.0f, Vec3{10, 20, 40});
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    expectNear(xyz(apply(view, Vec3{11, 22, 35})), 1, -2, 5);
}

TEST(FrustumCamera, CoincidentTargetLeavesZeroVectorsWithoutFault) {
    Frustum frustum;
    frustum.setCamera(Vec3{1, 1, 1}, 0.0f, Vec3{1, 1, 1});
    expectNear(frustum.forward, 0, 0, 0);
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rotation.m[i], 0.0f) << i;
}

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

TEST(WorldRender, ViewDirectionPointsFromTargetToCamera) {
    auto world = makeWorld({}, {pipelinetest::flatMaterial(1, 2, 3)}, Vec3{3, 4, 0}, Vec3{0, 0, 0});
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 0.0f);
    expectNear(world->viewDirection, 0.6f, 0.8f, 0.0f);
    expectNear(world->frustum.forward, -0.6f, -0.8f, 0.0f);
    expectNear(world->cameraPosition, 3, 4, 0);
    expectNear(world->cameraTarget, 0, 0, 0);
}

TEST(WorldRender, CameraOnItsTargetGivesZeroViewDirection) {
    auto world = makeWorld({}, {pipelinetest::flatMaterial(1, 2, 3)}, Vec3{3, 4, 0}, Vec3{3, 4, 0});
    std::vector<std::uint32_t> view(kViewPixels, 0);
    world->render(view.data(), 0.0f);
    expectNear(world->viewDirection, 0, 0, 0);
}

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
    std::unique_ptr<World> world;
    const std::string path = std::string(ZEMRIK_DATA_DIR) + "/creds.3ds";
    const LoadStatus status = loadWorld(path, world);
    ASSERT_TRUE(status.ok) << status.message;
    std::vector<std::uint32_t> fast(kViewPixels), plain(kViewPixels);
    int differing = 0;
    for (float time = 0.0f; time < 20.0f; time += 0.37f) {
        std::fill(fast.begin(), fast.end(), 0u);
        std::fill(plain.begin(), plain.end(), 0u);
        useReferenceFrameSetup(false);
        world->render(fast.data(), time);
        useReferenceFrameSetup(true);
        world->render(plain.data(), time);
        useReferenceFrameSetup(false);
        differing += fast != plain;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
