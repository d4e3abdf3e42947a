// The view frustum's planes, the outcode convention they give, the current-frustum pointer, and the
// camera vectors and view matrix built from them.
#include "geometry/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The outcode convention, computed straight from the planes: outside means a distance below 0.
std::uint8_t outcodeOf(const Frustum& frustum, const Vec3& p) {
    // The bits follow the plane order used by init: planes 0 to 4 are left, right, top, bottom and
    // near, so one point can collect several bits at once.
    static constexpr std::uint8_t kBits[5] = {kOutLeft, kOutRight, kOutTop, kOutBottom, kOutNear};
    std::uint8_t code = 0;
    for (int i = 0; i < 5; ++i) {
        // Signed distance is dot(p, normal) minus the plane distance. A point exactly on a plane
        // gives 0 and so counts as inside, which the {0, 0, 10} case relies on.
        if (vecDot(p, frustum.planes[i].normal) - frustum.planes[i].distance < 0) code |= kBits[i];
    }
    return code;
}

Frustum viewFrustum() {
    Frustum frustum{};
    // These arguments give the half-extents 319 and 179 that the atan2 calls below use against the
    // distance 512.
    frustum.init(512.0f, 638.0f, 358.0f);
    return frustum;
}

TEST(FrustumTest, InitBuildsThePlanesFromTheHalfAngles) {
    const Frustum f = viewFrustum();
    // The half-angles are narrowed by 0.0001 radian, which keeps the view edges just inside the
    // pixel range checked in InsidePointsProjectInsideTheViewWithAMargin.
    const float alpha = static_cast<float>(std::atan2(319.0, 512.0) - 0.0001);
    const float beta = static_cast<float>(std::atan2(179.0, 512.0) - 0.0001);
    EXPECT_NEAR(alpha, 0.557, 0.001);
    EXPECT_NEAR(beta, 0.336, 0.001);

    // Plane 0's normal is (cos alpha, 0, sin alpha), about (0.849, 0, 0.529). Plane 2 uses beta in
    // y and z the same way.
    EXPECT_NEAR(f.planes[0].normal.x, 0.849, 0.001);
    EXPECT_NEAR(f.planes[0].normal.z, 0.529, 0.001);
    EXPECT_NEAR(f.planes[2].normal.y, 0.944, 0.001);
    EXPECT_NEAR(f.planes[2].normal.z, 0.330, 0.001);

    // Exact values: cos and sin of the float half-angle, rounded to float.
    const float cosA = static_cast<float>(std::cos(static_cast<double>(alpha)));
    const float sinA = static_cast<float>(std::sin(static_cast<double>(alpha)));
    const float cosB = static_cast<float>(std::cos(static_cast<double>(beta)));
    const float sinB = static_cast<float>(std::sin(static_cast<double>(beta)));
    // The four side planes pass through the eye, so their distance is 0. The near plane faces +z
    // at distance 10, so any z below 10 is outside.
    const Plane expected[5] = {
        {{cosA, 0, sinA}, 0}, {{-cosA, 0, sinA}, 0}, {{0, cosB, sinB}, 0}, {{0, -cosB, sinB}, 0}, {{0, 0, 1}, 10}};
    for (int i = 0; i < 5; ++i) {
        // Exact equality is required here, not a tolerance, so the planes must be built from float
        // half-angles rounded as above.
        EXPECT_EQ(f.planes[i].normal.x, expected[i].normal.x) << i;
        EXPECT_EQ(f.planes[i].normal.y, expected[i].normal.y) << i;
        EXPECT_EQ(f.planes[i].normal.z, expected[i].normal.z) << i;
        EXPECT_EQ(f.planes[i].distance, expected[i].distance) << i;
    }
}

TEST(FrustumTest, OutcodesOfPointsAroundTheVolume) {
    const Frustum f = viewFrustum();
    struct Case {
        Vec3 point;
        std::uint8_t code;
    };
    // Worked case {320, 0, 512} against the right plane (-cosA, 0, sinA): -320*0.849 + 512*0.529
    // is about -271.7 + 270.8, which is below 0. With 318 the sum is about +0.8, which is inside.
    const Case cases[] = {
        {{0, 0, 10}, 0},                                   // exactly on the near plane: inside
        {{0, 0, 9.99f}, kOutNear},                         //
        {{-100, 0, 10}, kOutLeft},                         //
        {{100, 0, 10}, kOutRight},                         //
        {{0, -100, 10}, kOutTop},                          // camera y points down
        {{0, 100, 10}, kOutBottom},                        //
        {{-100, -100, 5}, kOutLeft | kOutTop | kOutNear},  //
        {{0, 0, 0}, kOutNear},                             // the eye lies on all four side planes
        {{318, 178, 512}, 0},                              // just inside the corner of the view
        {{320, 0, 512}, kOutRight},                        // the 319-pixel half-extent leaves 320 outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcodeOf(f, c.point), c.code) << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST(FrustumTest, InsidePointsProjectInsideTheViewWithAMargin) {
    const Frustum f = viewFrustum();
    // z over x of a side normal is sinA/cosA = tanA, about 0.623. Projecting at 512 gives an edge
    // about 318.9 pixels from centre 320, which lands at about 1.1, inside the margin of 1.
    const double tanA = f.planes[0].normal.z / static_cast<double>(f.planes[0].normal.x);
    const double tanB = f.planes[2].normal.z / static_cast<double>(f.planes[2].normal.y);
    EXPECT_GT(-tanA * 512 + 320, 1.0);
    EXPECT_LT(tanA * 512 + 320, 639.0);
    EXPECT_GT(-tanB * 512 + 180, 1.0);
    EXPECT_LT(tanB * 512 + 180, 359.0);
}

TEST(FrustumTest, CurrentFrustumIsTheLastOneSet) {
    // The global pointer is restored at the end so later tests see whatever frustum was current
    // before.
    Frustum* const before = currentFrustum();
    Frustum a{};
    Frustum b{};
    setCurrentFrustum(&a);
    EXPECT_EQ(currentFrustum(), &a);
    setCurrentFrustum(&b);
    EXPECT_EQ(currentFrustum(), &b);
    setCurrentFrustum(before);
}

Vec4 apply(const Matrix4& m, const Vec3& p) {
    Vec4 in{p.x, p.y, p.z, 1.0f};
    Vec4 out{};
    // The origin is zero and the count is 1, so this is a plain matrix times (p, 1).
    transformPoints(m, &in, &out, Vec3{0.0f, 0.0f, 0.0f}, 1);
    return out;
}

void expectNear(const Vec3& actual, float x, float y, float z) {
    // A tolerance is used because the camera vectors come from trigonometry and normalisation.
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
    // The rotation rows hold the right, up and direction vectors. World y=2 maps to -2 because the
    // camera's y axis is the down vector (0, -1, 0).
    expectNear(Vec3{rotation.m[0], rotation.m[1], rotation.m[2]}, 1, 0, 0);   // r
    expectNear(Vec3{rotation.m[4], rotation.m[5], rotation.m[6]}, 0, -1, 0);  // u
    expectNear(Vec3{rotation.m[8], rotation.m[9], rotation.m[10]}, 0, 0, 1);  // d
    expectNear(xyz(apply(view, Vec3{1, 2, 5})), 1, -2, 5);
}

TEST(FrustumCamera, RollQuarterTurn) {
    Frustum frustum;
    // init is not called here: setCamera alone sets the vectors and the view matrix.
    frustum.setCamera(Vec3{0, 0, 0}, static_cast<float>(std::numbers::pi / 2), Vec3{0, 0, 10});
    // A quarter-turn roll moves the down vector from (0, -1, 0) to (1, 0, 0).
    expectNear(frustum.down, 1, 0, 0);
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    expectNear(Vec3{rotation.m[0], rotation.m[1], rotation.m[2]}, 0, 1, 0);
    expectNear(Vec3{rotation.m[4], rotation.m[5], rotation.m[6]}, 1, 0, 0);
    // The rows now swap x and y, so (1, 2, 5) maps to (2, 1, 5).
    expectNear(xyz(apply(view, Vec3{1, 2, 5})), 2, 1, 5);
}

TEST(FrustumCamera, EyeIsTranslatedAway) {
    Frustum frustum;
    frustum.setCamera(Vec3{10, 20, 30}, 0.0f, Vec3{10, 20, 40});
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    // The eye is subtracted before rotation: (11, 22, 35) - (10, 20, 30) = (1, 2, 5), giving the
    // same result as the roll-zero case.
    expectNear(xyz(apply(view, Vec3{11, 22, 35})), 1, -2, 5);
}

TEST(FrustumCamera, CoincidentTargetLeavesZeroVectorsWithoutFault) {
    Frustum frustum;
    // When the eye equals the target the direction has zero length. The rotation rows must come
    // out all zero, not NaN.
    frustum.setCamera(Vec3{1, 1, 1}, 0.0f, Vec3{1, 1, 1});
    expectNear(frustum.forward, 0, 0, 0);
    Matrix4 view, rotation;
    frustum.buildViewMatrix(view, rotation);
    // The first 12 entries are the three rotation rows.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rotation.m[i], 0.0f) << i;
}

}  // namespace
