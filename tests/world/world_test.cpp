// The world model: construction defaults, material defaults, buffer sizes, key channels.
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

TEST(World, AFreshWorldLooksAlongZWithZeroedObjectsAndEmptyTracks) {
    // A world of 2 has two object slots that start null, and every per-object array is zeroed.
    World world(2);
    EXPECT_EQ(world.objectCount, 2u);
    ASSERT_EQ(world.objects.size(), 2u);
    EXPECT_EQ(world.objects[0], nullptr);
    EXPECT_EQ(world.viewDirection.x, 0.0f);
    EXPECT_EQ(world.viewDirection.y, 0.0f);
    EXPECT_EQ(world.viewDirection.z, 1.0f);
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(world.objectRotations[i].x, 0.0f);
        EXPECT_EQ(world.objectRotations[i].z, 0.0f);
        EXPECT_EQ(world.objectPositions[i].y, 0.0f);
    }
    for (const KeyTrack* track :
         {&world.objectTracks[0], &world.objectTracks[1], &world.cameraTrack, &world.targetTrack, &world.lightTrack}) {
        EXPECT_EQ(track->positionCount + track->rotationCount + track->scaleCount + track->rollCount, 0u);
        EXPECT_TRUE(track->positionKeys.empty());
    }
    // Its frustum is the one clipping uses, set up for the 640 x 360 view at focal length 512.
    EXPECT_EQ(currentFrustum(), &world.frustum);
    EXPECT_EQ(world.frustum.planes[4].distance, 10.0f);
    EXPECT_NEAR(world.frustum.planes[0].normal.x, 0.849, 0.001);
}

TEST(World, DroppingTheWorldLeavesNoCurrentFrustumBehind) {
    { World world(0); }
    // Destroying the world resets the current frustum to null, so the global pointer does not
    // outlive the world it points into.
    EXPECT_EQ(currentFrustum(), nullptr);
}

TEST(World, CreateMaterialsMakesTheDefaultMaterialOnlyWhenThereAreNone) {
    World world(0);
    // A count of zero still produces one default material, so index 0 is always available.
    world.createMaterials(0);
    ASSERT_EQ(world.materialCount, 1u);
    ASSERT_EQ(world.materials.size(), 1u);
    EXPECT_EQ(world.materials[0].red, 255);
    EXPECT_EQ(world.materials[0].green, 127);
    EXPECT_EQ(world.materials[0].blue, 63);
    EXPECT_EQ(world.materials[0].shading, 1);
    EXPECT_EQ(world.materials[0].hasTexture, 0);
    EXPECT_EQ(world.materials[0].texturePixels, nullptr);
    // A second call replaces the default. The three new materials are zeroed (red 0, shading 0)
    // and do not copy the default's values.
    world.createMaterials(3);
    ASSERT_EQ(world.materialCount, 3u);
    ASSERT_EQ(world.materials.size(), 3u);
    EXPECT_EQ(world.materials[2].red, 0);
    EXPECT_EQ(world.materials[2].shading, 0);
}

TEST(World, PolygonBuffersHoldTheLargerOfFacesAndVerticesPerObject) {
    World world(2);
    const std::uint32_t counts[2][2] = {{10, 12}, {20, 8}};  // faces, vertices
    for (int i = 0; i < 2; ++i) {
        world.objects[i] = std::make_unique<MeshObject>();
        world.objects[i]->allocateFaces(counts[i][0]);
        world.objects[i]->allocateVertices(counts[i][1]);
    }
    world.allocatePolygonBuffers();
    // 32 = max(10, 12) + max(20, 8) = 12 + 20.
    EXPECT_EQ(world.polygonCapacity, 32u);
    EXPECT_EQ(world.polygons.size(), 32u);
    // The sort arrays get the same capacity as the polygon buffer, one entry per polygon.
    EXPECT_EQ(world.sortKeys.size(), 32u);
    EXPECT_EQ(world.sortedIndices.size(), 32u);
}

TEST(MeshObject, AFreshObjectIsAnEmptyTriangleMeshAtTheOrigin) {
    MeshObject object;
    EXPECT_EQ(object.kind, kObjectTriangleMesh);
    EXPECT_EQ(object.localOrigin.x, 0.0f);
    EXPECT_EQ(object.localOrigin.w, 1.0f);
    EXPECT_EQ(object.vertexCount + object.faceCount, 0u);
    EXPECT_EQ(object.movieScreen, 0);
    // One call sizes every per-vertex array together: vertices, their transformed and projected
    // copies, normals and uvs.
    object.allocateVertices(4);
    for (const auto* array : {&object.vertices, &object.transformedVertices, &object.vertexNormals}) {
        ASSERT_EQ(array->size(), 4u);
    }
    EXPECT_EQ(object.projectedVertices.size(), 4u);
    EXPECT_EQ(object.uvs.size(), 4u);
    // Faces and face normals are sized together, so index i in one matches index i in the other.
    object.allocateFaces(2);
    EXPECT_EQ(object.faces.size(), 2u);
    EXPECT_EQ(object.faceNormals.size(), 2u);
    // Only three coordinates are given, and w stays 1.
    object.setLocalOrigin({1, 2, 3});
    EXPECT_EQ(object.localOrigin.z, 3.0f);
    EXPECT_EQ(object.localOrigin.w, 1.0f);
}

TEST(KeyTrack, SizingAChannelAgainReplacesItsKeys) {
    KeyTrack track;
    track.allocateKeys(KeyChannel::rotation, 3);
    track.setRotationKey(2, 7, {1, 2, 3}, 0.5f);
    EXPECT_EQ(track.rotationKeys[2].frame, 7);
    EXPECT_EQ(track.rotationKeys[2].extra, 0.5f);
    // Resizing discards the old keys instead of keeping a prefix: the surviving key is fresh, with
    // frame 0, and the other channels are untouched.
    track.allocateKeys(KeyChannel::rotation, 1);
    EXPECT_EQ(track.rotationCount, 1u);
    ASSERT_EQ(track.rotationKeys.size(), 1u);
    EXPECT_EQ(track.rotationKeys[0].frame, 0);
    EXPECT_EQ(track.positionCount, 0u);
}

}  // namespace
