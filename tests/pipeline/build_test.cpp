// Polygon building: facing, flat shading, culling, depths, the radix sort and the key limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "pipeline/build.h"
#include "pipeline/sort.h"
#include "tests/pipeline/world_builder.h"

namespace {

using pipelinetest::flatMaterial;
using pipelinetest::makeWorld;
using pipelinetest::TestMesh;

// A face counts as front-facing only when the screen cross product D is negative; D = 0 (edge-on)
// is dropped. A NaN coordinate counts as front-facing, so such a face is not culled by this test.
TEST(IsFrontFacing, SignOfTheScreenCrossProduct) {
    EXPECT_FALSE(isFrontFacing({0, 0, 1}, {10, 0, 1}, {0, 10, 1}));  // D = 100
    EXPECT_TRUE(isFrontFacing({0, 0, 1}, {0, 10, 1}, {10, 0, 1}));   // D = -100
    EXPECT_FALSE(isFrontFacing({0, 0, 1}, {5, 5, 1}, {10, 10, 1}));  // D = 0: edge-on is dropped
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(isFrontFacing({nan, 0, 1}, {0, 10, 1}, {10, 0, 1}));
}

// Each channel is multiplied by the factor and truncated, then packed as 0x00RRGGBB. At 0.5, 127
// gives 63.5, which becomes 0x3f, and 63 gives 31.5, which becomes 0x1f. At 0.999, 200 gives
// 199.8, which becomes 199.
TEST(ScaleColour, TruncatesEachByte) {
    EXPECT_EQ(scaleColour(255, 127, 63, 1.0f), 0x00ff7f3fu);
    EXPECT_EQ(scaleColour(255, 127, 63, 0.5f), 0x007f3f1fu);
    EXPECT_EQ(scaleColour(255, 127, 63, 0.0f), 0u);
    EXPECT_EQ(scaleColour(200, 100, 3, 0.999f), (199u << 16) | (99u << 8) | 2u);
}

// allCornersOutside needs one bit set in all eight codes, that is, their AND. anyCornersOutside is
// their OR. In the second set every code holds 2, and the OR is 1|2|4|8|16 = 31. In the third set
// 2 and 4 alternate, so the AND is 0 and the OR is 6.
TEST(CornerOutcodes, AllAndAny) {
    std::array<std::uint8_t, 8> codes{};
    EXPECT_FALSE(allCornersOutside(codes));
    EXPECT_EQ(anyCornersOutside(codes), 0);
    codes = {2, 2 | 8, 2 | 1, 2, 2 | 16, 2, 2 | 4, 2};
    EXPECT_TRUE(allCornersOutside(codes));
    EXPECT_EQ(anyCornersOutside(codes), 31);
    codes = {2, 4, 2, 4, 2, 4, 2, 4};  // outside left or right, never all outside one plane
    EXPECT_FALSE(allCornersOutside(codes));
    EXPECT_EQ(anyCornersOutside(codes), 6);
}

// A key is depth + (index << 16). The output must run by depth with ties in index order, so index
// 0 at depth 300 comes before index 2 at depth 300.
TEST(RadixSortKeys, EqualDepthsKeepBuildOrder) {
    std::vector<std::uint32_t> keys = {sortKey(300, 0), sortKey(100, 1), sortKey(300, 2)};
    std::vector<std::uint32_t> out(3);
    radixSortKeys(keys.data(), out.data(), 3);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{100u + (1u << 16), 300u, 300u + (2u << 16)}));
}

// Depths stay below 700 and each key's high half is its own build index. std::stable_sort on the
// low 16 bits is the reference, so the radix sort must match its tie order exactly. The fixed seed
// makes every run sort the same keys.
TEST(RadixSortKeys, MatchesAStableSortOnTheLowHalf) {
    std::mt19937 random(7);
    std::vector<std::uint32_t> keys(5000);
    for (std::uint32_t i = 0; i < keys.size(); ++i) keys[i] = (random() % 700) + (i << 16);
    std::vector<std::uint32_t> expected = keys;
    std::stable_sort(expected.begin(), expected.end(),
                     [](std::uint32_t a, std::uint32_t b) { return (a & 0xffff) < (b & 0xffff); });
    std::vector<std::uint32_t> out(keys.size());
    radixSortKeys(keys.data(), out.data(), static_cast<std::uint32_t>(keys.size()));
    EXPECT_EQ(out, expected);
}

// The depth is clamped to 0..65535 before the index is shifted in, so 65536 stays 65535 and -3
// becomes 0. 1 << 30 with index 65535 fills all 32 bits.
TEST(SortKey, DepthLimitedToSixteenBits) {
    EXPECT_EQ(sortKey(1234, 5), 1234u + (5u << 16));
    EXPECT_EQ(sortKey(65535, 1), 65535u + (1u << 16));
    EXPECT_EQ(sortKey(65536, 1), 65535u + (1u << 16)) << "never carries into the index";
    EXPECT_EQ(sortKey(1 << 30, 65535), 0xffffffffu);
    EXPECT_EQ(sortKey(-3, 2), 2u << 16);
}

// One triangle facing the camera, built about its own origin and placed at depth z, so its box is
// flat in z and wholly inside the view when the triangle is. On screen (y down) a -> b -> c runs
// counter-clockwise: a at the top, b bottom left, c bottom right; its normal is (0, 0, -1).
TestMesh facingTriangle(float z = 20.0f, float size = 5.0f) {
    TestMesh mesh;
    mesh.vertices = {{0, size, 0}, {-size, -size, 0}, {size, -size, 0}};
    mesh.faces = {{0, 1, 2}};
    mesh.position = {0, 0, z};
    return mesh;
}

// Each test starts with a zeroed 640-wide view. A count of zero pixels equal to kViewPixels
// therefore means nothing was drawn.
class BuildTest : public ::testing::Test {
protected:
    std::vector<std::uint32_t> view_ = std::vector<std::uint32_t>(kViewPixels, 0);
};

// The camera sits at the origin looking along +z. The triangle is at depth 20 with size 5, so its
// vertices fall 5 * 512 / 20 = 128 pixels from the centre (320, 180).
TEST_F(BuildTest, UnclippedTriangleRecord) {
    auto world = makeWorld({facingTriangle()}, {flatMaterial(255, 127, 63)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    const MeshObject& object = *world->objects[0];
    EXPECT_EQ(anyCornersOutside(object.cornerOutcodes), 0);
    const PolygonRecord& record = world->polygons[0];
    EXPECT_EQ(record.type, kPolygonFlat);
    EXPECT_EQ(record.vertexCount, 3);
    // The expected depth is written as the sum of the three vertex depths (60) times the float
    // nearest one third, truncated, which gives 20.
    EXPECT_EQ(record.depth, static_cast<std::int32_t>(60.0 * static_cast<double>(0.33333334f)));
    // World +y is drawn upward: vertex a (y = 5) lands above the centre.
    EXPECT_EQ(record.vertices[0].x, 320 * 65536);
    // Vertex a is 128 pixels above the centre row 180, at y 52. Vertex b is 128 to the left and
    // 128 below, at (192, 308).
    EXPECT_EQ(record.vertices[0].y, 52 * 65536);
    EXPECT_EQ(record.vertices[1].x, 192 * 65536);
    EXPECT_EQ(record.vertices[1].y, 308 * 65536);
    // The normal faces the camera (along the light): full colour.
    EXPECT_EQ(record.colour, 0x00ff7f3fu);
    // Row 180 at the centre column lies inside the triangle. Row 10 is above its apex at row 52,
    // so it stays 0.
    EXPECT_EQ(view_[180 * 640 + 320], 0x00ff7f3fu);
    EXPECT_EQ(view_[10 * 640 + 320], 0u);
}

// Reversing the winding to a -> c -> b makes the face back-facing. buildPolygons returns the
// number of records it wrote, here 0.
TEST_F(BuildTest, BackFacesProduceNoRecords) {
    TestMesh mesh = facingTriangle();
    mesh.faces = {{0, 2, 1}};
    auto world = makeWorld({mesh}, {flatMaterial(255, 127, 63)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_EQ(std::count(view_.begin(), view_.end(), 0u), kViewPixels);
    EXPECT_EQ(world->objects[0]->buildPolygons(world->viewDirection, world->polygons.data(), world->materials.data()),
              0u);
}

// render runs first so the object holds this frame's transformed vertices. buildPolygons is then
// called on its own with each light vector.
TEST_F(BuildTest, ShadingFollowsTheAngleToTheLight) {
    auto world = makeWorld({facingTriangle()}, {flatMaterial(255, 127, 63)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    MeshObject& object = *world->objects[0];
    struct Case {
        Vec3 light;
        std::uint32_t colour;
    };
    // The face normal is (0, 0, -1), towards the camera.
    for (const Case& c : {Case{{0, 0, -1}, 0x00ff7f3fu}, Case{{1, 0, 0}, 0x007f3f1fu}, Case{{0, 0, 0}, 0x007f3f1fu},
                          Case{{0, 0, 1}, 0u}}) {
        ASSERT_EQ(object.buildPolygons(c.light, world->polygons.data(), world->materials.data()), 1u);
        EXPECT_EQ(world->polygons[0].colour, c.colour) << c.light.x << "," << c.light.y << "," << c.light.z;
    }
}

// At x -500 with size 30, every box corner is outside the left plane, so the AND of the codes is
// non-zero. Some corners are also outside the top or bottom plane, so the OR is not kOutLeft
// alone. Culling goes by the AND.
TEST_F(BuildTest, ObjectOutsideOnePlaneIsCulledWhole) {
    // Far to the left; its box corners also straddle top and bottom.
    TestMesh mesh = facingTriangle(20.0f, 30.0f);
    mesh.position = {-500, 0, 20};
    auto world = makeWorld({mesh}, {flatMaterial(255, 255, 255)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    const MeshObject& object = *world->objects[0];
    EXPECT_TRUE(allCornersOutside(object.cornerOutcodes));
    EXPECT_NE(anyCornersOutside(object.cornerOutcodes), kOutLeft);
    EXPECT_EQ(world->objects[0]->buildPolygons(world->viewDirection, world->polygons.data(), world->materials.data()),
              0u);
    EXPECT_EQ(std::count(view_.begin(), view_.end(), 0u), kViewPixels);
}

// Vertex a at z 5 is in front of the near plane at z 10. Cutting its two edges gives two corners
// at z 10, so the record has four vertices. Its depth is (10 + 30 + 30 + 10) / 4 = 20.
TEST_F(BuildTest, StraddlingObjectGetsClippedRecordsWithIntegerMeanDepth) {
    // Reaches behind the near plane: clipped, depth the mean of truncated corner depths.
    TestMesh mesh;
    mesh.vertices = {{0, 5, 5}, {-5, -5, 30}, {5, -5, 30}};
    mesh.faces = {{0, 1, 2}};
    auto world = makeWorld({mesh}, {flatMaterial(10, 20, 30)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_TRUE(anyCornersOutside(world->objects[0]->cornerOutcodes) & kOutNear);
    const PolygonRecord& record = world->polygons[0];
    EXPECT_EQ(record.vertexCount, 4);
    // Flat records carry zero shade at every vertex.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record.vertices[i].shade, 0);
    EXPECT_EQ(record.depth, (10 + 30 + 30 + 10) / 4);
}

// buildPolygons keeps the true front face even though its projected winding reads as back-facing,
// and it drops the reversed face that looks front-facing on screen.
TEST_F(BuildTest, TrianglesReachingBehindTheEyeAreJudgedByTheirRealFacing) {
    // Vertex a lies behind the camera. Projected through the eye it lands mirrored below the centre,
    // which makes the front face below look back-facing on screen and its reverse look front-facing.
    TestMesh front;
    front.vertices = {{0, 5, -20}, {-5, -5, 30}, {5, -5, 30}};
    front.faces = {{0, 1, 2}};
    TestMesh back = front;
    back.faces = {{0, 2, 1}};
    const Vec3 camera{0, 0, 0}, target{0, 0, 10};

    auto frontWorld = makeWorld({front}, {flatMaterial(200, 100, 50)}, camera, target);
    frontWorld->render(view_.data(), 0.0f);
    const Vec3* projected = frontWorld->objects[0]->projectedVertices.data();
    // A negative projected z confirms vertex a went through the eye, which is the case this test
    // is about.
    ASSERT_LT(projected[0].z, 0.0f);
    EXPECT_FALSE(isFrontFacing(projected[0], projected[1], projected[2]));  // the mirrored screen winding
    EXPECT_EQ(frontWorld->objects[0]->buildPolygons(frontWorld->viewDirection, frontWorld->polygons.data(),
                                                    frontWorld->materials.data()),
              1u);
    EXPECT_GT(kViewPixels - std::count(view_.begin(), view_.end(), 0u), 0);

    // The view is cleared so that the count below sees only what the back-face world draws.
    std::fill(view_.begin(), view_.end(), 0u);
    auto backWorld = makeWorld({back}, {flatMaterial(200, 100, 50)}, camera, target);
    backWorld->render(view_.data(), 0.0f);
    EXPECT_EQ(backWorld->objects[0]->buildPolygons(backWorld->viewDirection, backWorld->polygons.data(),
                                                   backWorld->materials.data()),
              0u);
    EXPECT_EQ(std::count(view_.begin(), view_.end(), 0u), kViewPixels);
}

// The two small triangles sit at depth 20 and the large red one at depth 40. Green and blue have
// equal depths, and green, built first, must be the colour left at the centre.
TEST_F(BuildTest, NearerRecordEndsOnTopAndEqualDepthsFavourTheFirstBuilt) {
    TestMesh farMesh = facingTriangle(40.0f, 10.0f);
    TestMesh nearMesh = facingTriangle(20.0f, 2.0f);
    nearMesh.material = 1;
    TestMesh sameDepth = facingTriangle(20.0f, 2.0f);
    sameDepth.material = 2;
    auto world =
        makeWorld({farMesh, nearMesh, sameDepth},
                  {flatMaterial(255, 0, 0), flatMaterial(0, 255, 0), flatMaterial(0, 0, 255)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_EQ(view_[180 * 640 + 320], 0x0000ff00u) << "the first of two equal depths is drawn last";
    // The small triangles span about 51 pixels at depth 20. At row 200 they reach only x 284..356,
    // so (360, 200) shows the red far triangle, which spans 128 pixels.
    EXPECT_EQ(view_[200 * 640 + 360], 0x00ff0000u);
}

TEST_F(BuildTest, EmptyWorldDrawsNothing) {
    auto world = makeWorld({}, {flatMaterial(255, 255, 255)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_EQ(std::count(view_.begin(), view_.end(), 0u), kViewPixels);
}

// Texture pointer is null, so the record falls back to flat, coloured from the material's red
// channel of 9 at full shading.
TEST_F(BuildTest, TexturedMaterialWithoutTexelsDrawsFlat) {
    TestMesh mesh = facingTriangle();
    Material material = pipelinetest::texturedMaterial(nullptr);
    material.red = 9;
    auto world = makeWorld({mesh}, {material}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_EQ(world->polygons[0].type, kPolygonFlat);
    EXPECT_EQ(view_[180 * 640 + 320], 0x00090000u);
}

// The name marks this mesh as a movie screen. It still gets a record and texture coordinates, but
// no texture or palette, and no pixels are written.
TEST_F(BuildTest, MovieScreensBuildRecordsButDrawNothing) {
    TestMesh mesh = facingTriangle();
    mesh.name = "mmmscreen";
    mesh.uvs = {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    auto world = makeWorld({mesh}, {flatMaterial(255, 255, 255)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    const PolygonRecord& record = world->polygons[0];
    EXPECT_EQ(record.type, kPolygonMovie);
    EXPECT_EQ(record.texture, nullptr);
    EXPECT_EQ(record.palette, nullptr);
    // uv (0.5, 0) becomes u 39.5 in 16.16 fixed point, and v 1 becomes 49.
    EXPECT_EQ(record.vertices[0].u, static_cast<Fixed16>(39.5 * 65536));
    EXPECT_EQ(record.vertices[2].v, 49 * 65536);
    EXPECT_EQ(std::count(view_.begin(), view_.end(), 0u), kViewPixels);
}

// The crowd's 65536 faces take indices 0..65535, and the late triangle would be index 65536.
TEST_F(BuildTest, RecordsPastTheSixteenBitIndexAreNotDrawn) {
    // 65536 copies of a small far triangle fill every index; the big near one built after them has
    // index 65536 and would wrap onto record 0 if it were keyed.
    TestMesh crowd = facingTriangle(100.0f, 2.0f);
    crowd.faces.assign(65536, Face{0, 1, 2});
    TestMesh late = facingTriangle(20.0f, 8.0f);
    late.material = 1;
    auto world = makeWorld({crowd, late}, {flatMaterial(255, 0, 0), flatMaterial(0, 255, 0)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    // The centre shows the crowd's red. Row 200 lies outside the crowd's roughly 10-pixel
    // triangles but inside where the 8-unit late triangle would fall, so it must stay 0.
    EXPECT_EQ(view_[180 * 640 + 320], 0x00ff0000u);
    EXPECT_EQ(view_[200 * 640 + 320], 0u) << "the late triangle is not drawn";
}

// The record keeps its unclamped depth above 65535, while the key clamps it. The near triangle, 3
// units at depth 30, spans about 51 pixels, so (370, 200) is outside it and inside the huge far
// triangle.
TEST_F(BuildTest, FarPolygonsSortBehindNearOnes) {
    // Depth 70000 sorts as 65535: still drawn, behind everything nearer.
    TestMesh farMesh = facingTriangle(70000.0f, 20000.0f);
    farMesh.material = 1;
    TestMesh nearMesh = facingTriangle(30.0f, 3.0f);
    auto world =
        makeWorld({nearMesh, farMesh}, {flatMaterial(0, 255, 0), flatMaterial(255, 0, 0)}, {0, 0, 0}, {0, 0, 10});
    world->render(view_.data(), 0.0f);
    EXPECT_GT(world->polygons[1].depth, 65535);
    EXPECT_EQ(view_[180 * 640 + 320], 0x0000ff00u);
    EXPECT_EQ(view_[200 * 640 + 370], 0x00ff0000u);
}

// NaN, infinite and huge positions, texture coordinates and camera positions are rendered at times
// 0 and 1e9. The test passes if rendering returns. The copy named "mmm" takes the same values
// through the movie-screen path.
TEST_F(BuildTest, NonFiniteAndHugeGeometryDrawsWithoutFault) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestMesh wild;
    wild.vertices = {{nan, 0, 30}, {inf, -inf, 30}, {1e30f, 1e30f, -1e30f}, {0, 0, 30}, {3e38f, 0, 1}};
    wild.faces = {{0, 1, 2}, {2, 3, 4}, {3, 4, 0}, {1, 3, 4}};
    wild.uvs = {{nan, inf}, {1e20f, -1e20f}, {0, 0}, {1, 1}, {-inf, 0}};
    TestMesh screen = wild;
    screen.name = "mmm";
    for (const Vec3& camera : {Vec3{0, 0, 0}, Vec3{nan, 0, 0}, Vec3{1e30f, 0, 0}}) {
        auto world = makeWorld({wild, screen, facingTriangle()}, {flatMaterial(1, 2, 3)}, camera, {0, 0, 10});
        world->render(view_.data(), 0.0f);
        world->render(view_.data(), 1e9f);
    }
    SUCCEED() << "no fault, no undefined conversion";
}

}  // namespace
