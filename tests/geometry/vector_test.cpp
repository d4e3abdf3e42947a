// Vector and matrix primitives: results, operand order, aliasing and the double-then-float rounding.
#include "geometry/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

Matrix4 identity() {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix4 translation(float x, float y, float z) {
    return {{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}};
}

void expectVec3(const Vec3& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(VectorTest, NormalizeScalesToUnitLengthAndLeavesZeroAndNaNAlone) {
    Vec3 v{3, 0, 4};
    vecNormalize(v);
    expectVec3(v, 0.6f, 0.0f, 0.8f);

    Vec3 zero{0, 0, 0};
    vecNormalize(zero);
    expectVec3(zero, 0, 0, 0);

    // Negative zero must survive bit for bit: "left exactly as it was".
    Vec3 negativeZero{-0.0f, 0.0f, -0.0f};
    vecNormalize(negativeZero);
    EXPECT_TRUE(std::signbit(negativeZero.x));
    EXPECT_TRUE(std::signbit(negativeZero.z));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    Vec3 withNaN{nan, 1, 2};
    vecNormalize(withNaN);
    EXPECT_TRUE(std::isnan(withNaN.x));
    EXPECT_EQ(withNaN.y, 1.0f);
    EXPECT_EQ(withNaN.z, 2.0f);
}

TEST(VectorTest, NormalizeDividesByTheLengthRoundedToFloat) {
    // Tiny components whose squares underflow float but not double still normalize.
    Vec3 tiny{1e-30f, 0, 0};
    vecNormalize(tiny);
    EXPECT_EQ(tiny.x, 1.0f);

    Vec3 v{1, 1, 1};
    vecNormalize(v);
    const float length = static_cast<float>(std::sqrt(3.0));
    EXPECT_EQ(v.x, static_cast<float>(1.0 / length));
}

TEST(VectorTest, DotSumsInDoubleWithoutRounding) {
    EXPECT_EQ(vecDot({1, 2, 3}, {4, 5, 6}), 32.0);
    // 2^24 + 1 is not a float, so a float sum would lose the 1.
    EXPECT_EQ(vecDot({16777216.0f, 1, 0}, {1, 1, 0}), 16777217.0);
    // Summed z first: (1e20 + -1e20) + 1 = 1, where x first would give 0.
    EXPECT_EQ(vecDot({1, -1e20f, 1e20f}, {1, 1, 1}), 1.0);
}

TEST(VectorTest, CrossFollowsTheOperandOrder) {
    Vec3 out{};
    vecCross({1, 0, 0}, {0, 1, 0}, out);
    expectVec3(out, 0, 0, 1);
    vecCross({0, 1, 0}, {1, 0, 0}, out);
    expectVec3(out, 0, 0, -1);
    vecCross({1, 2, 3}, {4, 5, 6}, out);
    expectVec3(out, -3, 6, -3);
}

TEST(VectorTest, AddAndSubMayWriteOverTheirFirstOperand) {
    Vec3 a{1, 2, 3};
    vecAdd(a, {10, 20, 30}, a);
    expectVec3(a, 11, 22, 33);
    vecSub(a, {1, 2, 3}, a);
    expectVec3(a, 10, 20, 30);
    Vec3 self{1, 2, 3};
    vecSub(self, self, self);
    expectVec3(self, 0, 0, 0);
}

TEST(VectorTest, CopyIsBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Vec3 dst{};
    vecCopy({-0.0f, nan, 5}, dst);
    EXPECT_TRUE(std::signbit(dst.x));
    EXPECT_TRUE(std::isnan(dst.y));
    EXPECT_EQ(dst.z, 5.0f);
}

TEST(VectorTest, MatMultiplyComposesRightToLeft) {
    Matrix4 m{};
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i * 3 - 7);
    Matrix4 out{};
    matMultiply(identity(), m, out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], m.m[i]) << i;
    matMultiply(m, identity(), out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], m.m[i]) << i;

    matMultiply(translation(1, 2, 3), translation(10, 20, 30), out);
    const Matrix4 sum = translation(11, 22, 33);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], sum.m[i]) << i;

    // Scale by 2 after translating by (1, 0, 0): the point (0,0,0) lands on (2,0,0), not (1,0,0).
    const Matrix4 scale{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    matMultiply(scale, translation(1, 0, 0), out);
    EXPECT_EQ(out.m[3], 2.0f);

    // All four rows are computed: a non-affine bottom row takes part.
    Matrix4 a = identity();
    a.m[12] = 1;
    matMultiply(a, translation(5, 0, 0), out);
    EXPECT_EQ(out.m[12], 1.0f);
    EXPECT_EQ(out.m[15], 6.0f);
}

TEST(VectorTest, TransformPointsSubtractsTheOriginFromXyzOnly) {
    const Vec4 in[2] = {{1, 2, 3, 1}, {4, 6, 8, 2}};
    Vec4 out[2] = {};
    transformPoints(identity(), in, out, {1, 2, 3}, 2);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[0].y, 0.0f);
    EXPECT_EQ(out[0].z, 0.0f);
    EXPECT_EQ(out[0].w, 1.0f);
    EXPECT_EQ(out[1].x, 3.0f);
    EXPECT_EQ(out[1].y, 4.0f);
    EXPECT_EQ(out[1].z, 5.0f);
    EXPECT_EQ(out[1].w, 2.0f);

    // The translation column scales with w; the bottom row yields w.
    transformPoints(translation(10, 20, 30), in, out, {0, 0, 0}, 2);
    EXPECT_EQ(out[1].x, 24.0f);
    EXPECT_EQ(out[1].y, 46.0f);
    EXPECT_EQ(out[1].z, 68.0f);
    EXPECT_EQ(out[1].w, 2.0f);
}

TEST(VectorTest, TransformPointsKeepsTheMovedPointInDouble) {
    // (2^24 + 2) - 1 is not a float; rounding it before the matrix would give 2^24 + 2 or 2^24,
    // and 2 * that would differ from the exact 2^25 + 2.
    const Matrix4 twice{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    const Vec4 in[1] = {{16777218.0f, 0, 0, 1}};
    Vec4 out[1] = {};
    transformPoints(twice, in, out, {1, 0, 0}, 1);
    EXPECT_EQ(out[0].x, 33554434.0f);
}

TEST(VectorTest, TransformPointsWithCountZeroWritesNothing) {
    const Vec4 in[1] = {{1, 2, 3, 1}};
    Vec4 out[1] = {{7, 7, 7, 7}};
    transformPoints(identity(), in, out, {0, 0, 0}, 0);
    EXPECT_EQ(out[0].x, 7.0f);
    EXPECT_EQ(out[0].w, 7.0f);
}

// Every point, bit for bit, as one point worked out with the matrix read afresh: widening the matrix
// once changes no result, NaN and infinities included.
TEST(VectorTest, TransformPointsMatchesThePointByPointProducts) {
    std::mt19937 random(8086);
    auto value = [&]() -> float {
        switch (random() % 8) {
            case 0:
                return std::numeric_limits<float>::infinity();
            case 1:
                return -0.0f;
            case 2:
                return std::uniform_real_distribution<float>(-1e30f, 1e30f)(random);
            default:
                return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(random);
        }
    };
    for (int round = 0; round < 50; ++round) {
        Matrix4 m;
        for (float& e : m.m) e = value();
        const Vec3 origin{value(), value(), value()};
        std::vector<Vec4> in(200);
        for (Vec4& p : in) p = {value(), value(), value(), random() % 2 ? 1.0f : value()};
        std::vector<Vec4> out(in.size());
        transformPoints(m, in.data(), out.data(), origin, static_cast<std::uint32_t>(in.size()));
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double q[4] = {static_cast<double>(in[i].x) - origin.x, static_cast<double>(in[i].y) - origin.y,
                                 static_cast<double>(in[i].z) - origin.z, static_cast<double>(in[i].w)};
            float expected[4];
            for (int r = 0; r < 4; ++r) {
                double sum = m.m[4 * r + 0] * q[0];
                sum += m.m[4 * r + 1] * q[1];
                sum += m.m[4 * r + 2] * q[2];
                sum += m.m[4 * r + 3] * q[3];
                expected[r] = static_cast<float>(sum);
            }
            ASSERT_EQ(std::memcmp(&out[i], expected, sizeof expected), 0) << "round " << round << ", point " << i;
        }
    }
}

}  // namespace
