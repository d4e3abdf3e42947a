// Box outcodes and triangle clipping against the frustum, with the projection into records.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "pipeline/clip.h"
#include "tests/pipeline/world_builder.h"

namespace {

// A world provides the current frustum; the mesh's camera-space vertices are set by hand.
class ClipTest : public ::testing::Test {
protected:
    ClipTest() : world_(0) {}

    // Writes three camera-space vertices with w = 1 and one face (0, 1, 2) into the shared
    // object_. A later call replaces the earlier triangle.
    MeshObject& triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        object_.allocateVertices(3);
        object_.transformedVertices[0] = {a.x, a.y, a.z, 1.0f};
        object_.transformedVertices[1] = {b.x, b.y, b.z, 1.0f};
        object_.transformedVertices[2] = {c.x, c.y, c.z, 1.0f};
        object_.allocateFaces(1);
        object_.faces[0] = {0, 1, 2};
        return object_;
    }

    // Every byte starts as 0x5a, so any field the clipper does not write reads back 0x5a5a5a5a.
    static PolygonRecord blankRecord(std::int32_t type) {
        PolygonRecord record;
        std::memset(&record, 0x5a, sizeof record);
        record.type = type;
        return record;
    }

    World world_;
    MeshObject object_;
};

void expectPoint(const Vec3& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

// The near plane is z = 10. Vertex a (z 5) is cut a third of the way to b, at (0, 0, 10), and two
// thirds of the way from c back to a, at (10/3, 0, 10). The depth is (10 + 20 + 20 + 10) / 4 = 15.
TEST_F(ClipTest, NearPlaneCutsATriangleIntoAQuadrilateral) {
    MeshObject& object = triangle({0, 0, 5}, {0, 0, 20}, {10, 0, 20});
    PolygonRecord record = blankRecord(kPolygonFlat);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear));
    EXPECT_EQ(record.vertexCount, 4);
    EXPECT_EQ(record.depth, 15);
    expectPoint(clipPosition(0), 0, 0, 10);
    expectPoint(clipPosition(1), 0, 0, 20);
    expectPoint(clipPosition(2), 10, 0, 20);
    expectPoint(clipPosition(3), 10.0f / 3.0f, 0, 10);
    // (0, 0, 10) projects onto the view centre; (10, 0, 20) to x = 576.
    EXPECT_EQ(record.vertices[0].x, 20971520);
    EXPECT_EQ(record.vertices[0].y, 11796480);
    EXPECT_EQ(record.vertices[2].x, 576 * 65536);
    EXPECT_EQ(record.vertices[3].x, static_cast<Fixed16>((10.0 / 3.0 * 512.0 / 10.0 + 320.0) * 65536.0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record.vertices[i].shade, 0);
    EXPECT_EQ(record.vertices[0].u, 0x5a5a5a5a) << "a flat record carries no texture coordinates";
}

// Vertex a's cuts lie at one third from a: u 0 -> 90 gives 30, v 30 -> 60 gives 40. Towards c, u 0
// -> 180 gives 60 and v 30 -> 90 gives 50.
TEST_F(ClipTest, TexturedRecordsCarryCoordinatesFromTheOutsideEnd) {
    MeshObject& object = triangle({0, 0, 5}, {0, 0, 20}, {10, 0, 20});
    PolygonRecord record = blankRecord(kPolygonTextured);
    setClipU(0.0f, 90.0f, 180.0f);
    setClipV(30.0f, 60.0f, 90.0f);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear));
    ASSERT_EQ(record.vertexCount, 4);
    // Vertex 0 (z 5) is cut a third of the way towards each inside neighbour.
    EXPECT_EQ(record.vertices[0].u, 30 * 65536);
    EXPECT_EQ(record.vertices[0].v, 40 * 65536);
    EXPECT_EQ(record.vertices[1].u, 90 * 65536);
    EXPECT_EQ(record.vertices[2].v, 90 * 65536);
    EXPECT_EQ(record.vertices[3].u, 60 * 65536);
    EXPECT_EQ(record.vertices[3].v, 50 * 65536);
}

// A vertex exactly on the plane is kept, so no cut is made. The depth is 50 / 3, truncated to 16.
TEST_F(ClipTest, VertexOnAPlaneIsInside) {
    MeshObject& object = triangle({0, 0, 10}, {0, 0, 20}, {10, 0, 20});
    PolygonRecord record = blankRecord(kPolygonFlat);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear));
    EXPECT_EQ(record.vertexCount, 3);
    expectPoint(clipPosition(0), 0, 0, 10);
    EXPECT_EQ(record.depth, (10 + 20 + 20) / 3);
}

// At x -100 and z 20 the triangle projects about 2560 pixels left of the centre. A rejected
// triangle leaves the record untouched.
TEST_F(ClipTest, WhollyOutsideOneTestedPlaneIsRejected) {
    // Inside near, top and bottom; wholly left of the view.
    MeshObject& object = triangle({-100, 0, 20}, {-100, 5, 30}, {-90, 0, 20});
    PolygonRecord record = blankRecord(kPolygonFlat);
    EXPECT_FALSE(clipTriangle(object, 0, record, kOutNear | kOutLeft | kOutTop | kOutBottom));
    EXPECT_EQ(record.vertexCount, 0x5a5a5a5a) << "nothing written";
    EXPECT_EQ(record.vertices[0].x, 0x5a5a5a5a);
    // The same triangle without the left bit survives untouched.
    EXPECT_TRUE(clipTriangle(object, 0, record, kOutNear | kOutTop | kOutBottom));
    EXPECT_EQ(record.vertexCount, 3);
}

// The vertex at x -100 survives because the left plane is not in the mask. Only vertex (0, 0, 5)
// is cut.
TEST_F(ClipTest, PlanesOutsideTheMaskAreNotTested) {
    // Crosses the left plane and the near plane; only near is asked for.
    MeshObject& object = triangle({-100, 0, 15}, {10, 0, 15}, {0, 0, 5});
    PolygonRecord record = blankRecord(kPolygonFlat);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear));
    ASSERT_EQ(record.vertexCount, 4);
    expectPoint(clipPosition(0), -100, 0, 15);
    expectPoint(clipPosition(1), 10, 0, 15);
    // With no bit at all nothing is clipped.
    ASSERT_TRUE(clipTriangle(object, 0, record, 0));
    EXPECT_EQ(record.vertexCount, 3);
    expectPoint(clipPosition(2), 0, 0, 5);
}

// Camera-space +y runs down the screen. (5, -5, 20) maps to (320 + 128, 180 - 128) = (448, 52),
// and (-5, 5, 40) maps to (320 - 64, 180 + 64) = (256, 244). The depth is 70 / 3 = 23.
TEST_F(ClipTest, WhollyInsideComesOutUnchangedAndProjected) {
    MeshObject& object = triangle({0, 0, 10}, {5, -5, 20}, {-5, 5, 40});
    PolygonRecord record = blankRecord(kPolygonFlat);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear | kOutLeft | kOutRight | kOutTop | kOutBottom));
    EXPECT_EQ(record.vertexCount, 3);
    EXPECT_EQ(record.vertices[1].x, 448 * 65536);
    EXPECT_EQ(record.vertices[1].y, 52 * 65536);
    EXPECT_EQ(record.vertices[2].x, 256 * 65536);
    EXPECT_EQ(record.vertices[2].y, 244 * 65536);
    EXPECT_EQ(record.depth, 70 / 3);
}

// The edge's cut point must be bit-identical whichever way the edge is walked, so neighbouring
// clipped faces meet exactly.
TEST_F(ClipTest, SharedEdgeIsCutAtTheSamePointFromBothSides) {
    // The edge p-q crosses the near plane; the two triangles walk it in opposite directions.
    const Vec3 p{0.1f, 0.3f, 3.7f};
    const Vec3 q{7.3f, -2.9f, 31.1f};
    PolygonRecord record = blankRecord(kPolygonFlat);
    triangle(p, q, Vec3{-4.1f, 1.7f, 27.3f});
    ASSERT_TRUE(clipTriangle(object_, 0, record, kOutNear));
    ASSERT_EQ(record.vertexCount, 4);
    const Vec3 fromFirst = clipPosition(0);  // the cut of p -> q, emitted where p was

    // The third vertex at z 2.3 is also outside, so this triangle keeps q, the cut of q -> p, and
    // a cut back to q: three vertices.
    triangle(q, p, Vec3{5.9f, 6.1f, 2.3f});
    ASSERT_TRUE(clipTriangle(object_, 0, record, kOutNear));
    ASSERT_EQ(record.vertexCount, 3);
    const Vec3 fromSecond = clipPosition(1);  // the cut of q -> p, emitted after q
    EXPECT_EQ(std::memcmp(&fromFirst, &fromSecond, sizeof(Vec3)), 0)
        << fromFirst.x << "," << fromFirst.y << "," << fromFirst.z << " vs " << fromSecond.x << "," << fromSecond.y
        << "," << fromSecond.z;
    EXPECT_NEAR(fromFirst.z, 10.0f, 1e-5f);
}

// Five planes can add at most five cuts to a triangle. The record must stay within eight vertices,
// with every corner inside the 640 x 360 view and on or past the near plane.
TEST_F(ClipTest, ClipAgainstEveryPlaneStaysWithinEightVertices) {
    // A large triangle straddling all four side planes and the near plane.
    MeshObject& object = triangle({-1000, -1000, 2}, {1000, -900, 900}, {50, 1200, 800});
    PolygonRecord record = blankRecord(kPolygonFlat);
    ASSERT_TRUE(clipTriangle(object, 0, record, kOutNear | kOutLeft | kOutRight | kOutTop | kOutBottom));
    EXPECT_GE(record.vertexCount, 3);
    EXPECT_LE(record.vertexCount, 8);
    for (int i = 0; i < record.vertexCount; ++i) {
        EXPECT_GE(record.vertices[i].x, 0);
        EXPECT_LE(record.vertices[i].x, 640 * 65536);
        EXPECT_GE(record.vertices[i].y, 0);
        EXPECT_LE(record.vertices[i].y, 360 * 65536);
        EXPECT_GE(clipPosition(i).z, 10.0f - 1e-3f);
    }
}

// At z 10, x = ±100 or y = ±100 projects far off screen. Camera y -100 is top. A corner behind the
// eye (z -1) fails all five planes. z 1000 sets no bit, since there is no far plane.
TEST_F(ClipTest, ClassifyBoxGivesOutcodesPerCorner) {
    const Vec4 corners[8] = {{0, 0, 10, 1},    {0, 0, 9.99f, 1}, {-100, 0, 10, 1}, {100, 0, 10, 1},
                             {0, -100, 10, 1}, {0, 100, 10, 1},  {0, 0, -1, 1},    {0, 0, 1000, 1}};
    for (int k = 0; k < 8; ++k) object_.transformedBox[k] = corners[k];
    world_.frustum.classifyBox(object_.transformedBox, object_.cornerOutcodes);
    const std::uint8_t expected[8] = {
        0, kOutNear, kOutLeft, kOutRight, kOutTop, kOutBottom, kOutNear | kOutLeft | kOutTop | kOutRight | kOutBottom,
        0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(object_.cornerOutcodes[k], expected[k]) << "corner " << k;
}

// planes[4] is the near plane. classifyVertices returns how many vertices are outside, here the
// two at z 0. clipAgainstPlane returns the new count and keeps the order starting from vertex 0.
// Both cuts fall halfway along their edges, so u 1 -> 2 and u 3 -> 0 both give 1.5.
TEST_F(ClipTest, ClipStepsKeepOrderAndCountOutsideVertices) {
    const Vec3 square[4] = {{-5, 0, 20}, {5, 0, 20}, {5, 0, 0}, {-5, 0, 0}};
    const float u[4] = {0, 1, 2, 3};
    setClipPolygon(square, u, u, 4, true);
    const Plane nearPlane = world_.frustum.planes[4];
    ASSERT_EQ(classifyVertices(4, nearPlane), 2);
    ASSERT_EQ(clipAgainstPlane(4), 4);
    expectPoint(clipPosition(0), -5, 0, 20);
    expectPoint(clipPosition(1), 5, 0, 20);
    expectPoint(clipPosition(2), 5, 0, 10);
    expectPoint(clipPosition(3), -5, 0, 10);
    EXPECT_FLOAT_EQ(clipUAt(2), 1.5f);
    EXPECT_FLOAT_EQ(clipUAt(3), 1.5f);
}

// Shrinking b's z by 1e-3 mixes magnitudes in the sum. The two results must match bit for bit
// across 10000 seeded pairs.
TEST(DotProduct, SameBitsAsVecDot) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (int i = 0; i < 10000; ++i) {
        const Vec3 a{value(random), value(random), value(random)};
        const Vec3 b{value(random), value(random), value(random) * 1e-3f};
        const double fast = dotProduct(a, b), plain = vecDot(a, b);
        ASSERT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << i;
    }
}

// screenFixed gives 16.16 fixed point, truncated and clamped to [0, limit]. NaN gives 0.
// texelFixed is not clamped: 65536 * 65536 = 2^32 wraps to 0, and infinity also gives 0.
TEST(ScreenFixed, ProjectionConversionsAreSafe) {
    EXPECT_EQ(screenFixed(320.0, 640.0), 20971520);
    EXPECT_EQ(screenFixed(1.5 / 65536.0, 640.0), 1);
    EXPECT_EQ(screenFixed(-3.0, 640.0), 0);
    EXPECT_EQ(screenFixed(1e30, 360.0), 360 * 65536);
    EXPECT_EQ(screenFixed(std::numeric_limits<double>::quiet_NaN(), 640.0), 0);
    EXPECT_EQ(texelFixed(-0.5), -32768);
    EXPECT_EQ(texelFixed(65536.0), 0) << "wraps like the running coordinates";
    EXPECT_EQ(texelFixed(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
