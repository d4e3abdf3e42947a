// Mesh preparation: the box's corner order, normals' directions, and the linear vertex normals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "world/world.h"

namespace {

// Each vertex gets w = 1. Faces are copied without any range check, so tests can build faces that
// repeat a vertex.
std::unique_ptr<MeshObject> makeMesh(const std::vector<Vec3>& points, const std::vector<Face>& faces) {
    auto made = std::make_unique<MeshObject>();
    MeshObject& object = *made;
    object.allocateVertices(static_cast<std::uint32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) object.vertices[i] = {points[i].x, points[i].y, points[i].z, 1.0f};
    object.allocateFaces(static_cast<std::uint32_t>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) object.faces[i] = faces[i];
    return made;
}

void expectVec4(const Vec4& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_EQ(v.w, 1.0f);
}

TEST(MeshPreparation, TheBoxIsSymmetricWithCornersOrderedByTheBitsOfTheirIndex) {
    const auto mesh = makeMesh({{1, -5, 2}, {-3, 4, 0.5f}}, {});
    MeshObject& object = *mesh;
    object.computeBoundingBox();
    // Each axis uses the larger magnitude of its extremes, so the box is symmetric about the
    // origin. For example, x spans -3 to 1, giving ±3. In corner k, bit 2 selects -x, bit 1
    // selects -y and bit 0 selects -z.
    const float expected[8][3] = {{3, 5, 2},  {3, 5, -2},  {3, -5, 2},  {3, -5, -2},
                                  {-3, 5, 2}, {-3, 5, -2}, {-3, -5, 2}, {-3, -5, -2}};
    for (int k = 0; k < 8; ++k) expectVec4(object.boundingBox[k], expected[k][0], expected[k][1], expected[k][2]);

    // A mesh with no vertices puts all eight corners at the origin with w = 1.
    MeshObject empty;
    empty.computeBoundingBox();
    for (const Vec4& corner : empty.boundingBox) expectVec4(corner, 0, 0, 0);
}

TEST(MeshPreparation, FaceNormalsFollowTheStoredVertexOrder) {
    // Face {0,1,2} gives -z, the opposite of (1,0,0)×(0,1,0). Reversing the order flips the
    // normal. Face {0,0,1} has no area, and its normal comes out as zero.
    const auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 0}, {0, 0, 1}});
    MeshObject& object = *mesh;
    object.computeFaceNormals();
    expectVec4(object.faceNormals[0], 0, 0, -1);
    expectVec4(object.faceNormals[1], 0, 0, 1);
    expectVec4(object.faceNormals[2], 0, 0, 0);  // degenerate
}

TEST(MeshPreparation, VertexNormalsSumTheirFacesUnweighted) {
    // Vertex 0 is shared by a face with normal (0, 0, 1) and one with (0, 1, 0); vertex 4 by two
    // opposite faces; vertex 6 by none.
    const auto mesh = makeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}, {6, 5, 5}, {9, 9, 9}, {5, 6, 5}},
                               {{0, 1, 2}, {0, 2, 3}, {4, 5, 7}, {7, 5, 4}});
    MeshObject& object = *mesh;
    object.computeFaceNormals();
    expectVec4(object.faceNormals[0], 0, 0, 1);
    expectVec4(object.faceNormals[1], 0, 1, 0);
    object.computeVertexNormals();
    // Vertex 0 sums (0,0,1) and (0,1,0) to (0,1,1), with no weighting by area. Normalising gives
    // √0.5 on y and z.
    expectVec4(object.vertexNormals[0], 0, std::sqrt(0.5f), std::sqrt(0.5f));
    // Vertex 4's two faces have opposite normals that cancel, and unused vertex 6 gets nothing, so
    // both stay zero.
    expectVec4(object.vertexNormals[4], 0, 0, 0);
    expectVec4(object.vertexNormals[6], 0, 0, 0);
}

// The linear vertex normals must give the plain scan's bits exactly, including faces that name a
// vertex twice or three times (which add their normal once) and unused vertices.
TEST(MeshPreparation, LinearVertexNormalsMatchTheScanBitForBit) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    for (int round = 0; round < 20; ++round) {
        // At least one vertex is required, because the face indices below take random() %
        // vertexCount. faceCount may be zero.
        const std::uint32_t vertexCount = 1 + random() % 60;
        const std::uint32_t faceCount = random() % 200;
        std::vector<Vec3> points(vertexCount);
        for (Vec3& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
        std::vector<Face> faces(faceCount);
        for (Face& f : faces) {
            f = {static_cast<std::int32_t>(random() % vertexCount), static_cast<std::int32_t>(random() % vertexCount),
                 static_cast<std::int32_t>(random() % vertexCount)};
            if (random() % 8 == 0) f.c = f.a;
            if (random() % 16 == 0) f.b = f.a;
        }
        const auto mesh = makeMesh(points, faces);
        MeshObject& object = *mesh;
        object.computeFaceNormals();
        object.computeVertexNormals();
        // This copy is taken before the scan overwrites vertexNormals.
        const std::vector<Vec4> linear = object.vertexNormals;
        object.computeVertexNormalsByScan();
        // memcmp compares raw bits, so even a rounding difference from another summation order
        // fails the test.
        ASSERT_EQ(std::memcmp(linear.data(), object.vertexNormals.data(), linear.size() * sizeof(Vec4)), 0)
            << "round " << round;
    }
}

}  // namespace
