// The view frustum's planes, the outcode convention they give, and the current-frustum pointer.
#include "pipeline/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The outcode convention, computed straight from the planes: outside means a distance below 0.
std::uint8_t outcodeOf(const Frustum& frustum, const Vec3& p) {
    // Bit i belongs to plane i, so this helper assumes init fills the planes in the order left,
    // right, top, bottom, near.
    static constexpr std::uint8_t kBits[5] = {kOutLeft, kOutRight, kOutTop, kOutBottom, kOutNear};
    std::uint8_t code = 0;
    for (int i = 0; i < 5; ++i) {
        // A distance of exactly 0 counts as inside. For example, (0, 0, 10) against the near plane
        // (normal (0, 0, 1), distance 10) gives 0, so it gets no bit.
        if (vecDot(p, frustum.planes[i].normal) - frustum.planes[i].distance < 0) code |= kBits[i];
    }
    return code;
}

// Focal length 512 with a 638 by 358 extent. The next test expects the half-angles to come from
// half of each extent (319 and 179).
Frustum viewFrustum() {
    Frustum frustum{};
    frustum.init(512.0f, 638.0f, 358.0f);
    return frustum;
}

TEST(FrustumTest, InitBuildsThePlanesFromTheHalfAngles) {
    const Frustum f = viewFrustum();
    // Taking 0.0001 off each half-angle narrows the volume slightly. This gives about 0.557 rad
    // across and 0.336 rad down.
    const float alpha = static_cast<float>(std::atan2(319.0, 512.0) - 0.0001);
    const float beta = static_cast<float>(std::atan2(179.0, 512.0) - 0.0001);
    EXPECT_NEAR(alpha, 0.557, 0.001);
    EXPECT_NEAR(beta, 0.336, 0.001);

    // The left normal is (cos α, 0, sin α): cos 0.557 ≈ 0.849 and sin 0.557 ≈ 0.529.
    EXPECT_NEAR(f.planes[0].normal.x, 0.849, 0.001);
    EXPECT_NEAR(f.planes[0].normal.z, 0.529, 0.001);
    EXPECT_NEAR(f.planes[2].normal.y, 0.944, 0.001);
    EXPECT_NEAR(f.planes[2].normal.z, 0.330, 0.001);

    // Exact values: cos and sin of the float half-angle, rounded to float.
    const float cosA = static_cast<float>(std::cos(static_cast<double>(alpha)));
    const float sinA = static_cast<float>(std::sin(static_cast<double>(alpha)));
    const float cosB = static_cast<float>(std::cos(static_cast<double>(beta)));
    const float sinB = static_cast<float>(std::sin(static_cast<double>(beta)));
    const Plane expected[5] = {
        {{cosA, 0, sinA}, 0}, {{-cosA, 0, sinA}, 0}, {{0, cosB, sinB}, 0}, {{0, -cosB, sinB}, 0}, {{0, 0, 1}, 10}};
    for (int i = 0; i < 5; ++i) {
        // The exact float match requires init to take cos and sin in double and then round each
        // result to float.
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
    // For the right plane, the signed distance is cos α·(512·tan α − x) at depth 512. Because tan
    // α is just under 319/512, x = 320 gives about −1.1 (outside) and x = 318 gives about +0.9
    // (inside).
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
    // tan of each half-angle is recovered from its plane normal as the z component over the x or y
    // component.
    const double tanA = f.planes[0].normal.z / static_cast<double>(f.planes[0].normal.x);
    const double tanB = f.planes[2].normal.z / static_cast<double>(f.planes[2].normal.y);
    // A side plane at depth 512 lands at 320 − 318.9 ≈ 1.1. That keeps every inside point clear of
    // columns 0 and 639 and rows 0 and 359.
    EXPECT_GT(-tanA * 512 + 320, 1.0);
    EXPECT_LT(tanA * 512 + 320, 639.0);
    EXPECT_GT(-tanB * 512 + 180, 1.0);
    EXPECT_LT(tanB * 512 + 180, 359.0);
}

TEST(FrustumTest, CurrentFrustumIsTheLastOneSet) {
    Frustum* const before = currentFrustum();
    Frustum a{};
    Frustum b{};
    setCurrentFrustum(&a);
    EXPECT_EQ(currentFrustum(), &a);
    setCurrentFrustum(&b);
    EXPECT_EQ(currentFrustum(), &b);
    // The current frustum is one shared pointer, so the old value is restored to keep later tests
    // unaffected.
    setCurrentFrustum(before);
}

}  // namespace
