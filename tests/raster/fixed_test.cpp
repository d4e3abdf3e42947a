// The 16.16 operations at their edges: negative values, fxCeil just below 0, wrapping, fxRecipDiv's coarseness.
#include "raster/fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(FixedTest, CeilRoundsUpAndActsAsZeroJustBelowZero) {
    struct Case {
        Fixed16 v;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {65535, 1},
        {65536, 1},
        {65537, 2},
        {640 << 16, 640},
        {-1, 0},
        {-32768, 0},
        {-65535, 0},
        // -1.0 pixel and below wrap to large columns (never negative ones).
        {-65536, 65535},
        {-65537, 65535},
        {-131072, 65534},
        {kMax, 32768},
        {kMin, 32768},
    };
    for (const Case& c : cases) EXPECT_EQ(fxCeil(c.v), c.expected) << c.v;
}

TEST(FixedTest, MulShiftRoundsTowardMinusInfinityFromAnExactProduct) {
    EXPECT_EQ(fxMulShift(3, 65536, 16), 3);
    EXPECT_EQ(fxMulShift(1, 1, 16), 0);
    EXPECT_EQ(fxMulShift(-1, 1, 16), -1);
    EXPECT_EQ(fxMulShift(-65536, 3, 16), -3);
    EXPECT_EQ(fxMulShift(-65537, 1, 16), -2);
    // The product needs 62 bits; only the shifted result is wrapped.
    EXPECT_EQ(fxMulShift(kMax, kMax, 32), 0x3fffffff);
    EXPECT_EQ(fxMulShift(kMin, kMin, 32), 0x40000000);
    EXPECT_EQ(fxMulShift(kMin, 2, 0), 0);  // 2^32 wraps to 0
    EXPECT_EQ(fxMulShift(1 << 20, 1 << 20, 14), 1 << 26);
}

TEST(FixedTest, DivTruncatesTowardZeroWithA64BitDividend) {
    EXPECT_EQ(fxDiv(1, 3), 21845);
    EXPECT_EQ(fxDiv(-1, 3), -21845);
    EXPECT_EQ(fxDiv(1, -3), -21845);
    EXPECT_EQ(fxDiv(-2 << 16, 6 << 16), -21845);
    EXPECT_EQ(fxDiv(3 << 16, 9 << 16), 21845);
    EXPECT_EQ(fxDiv(640 << 16, 640 << 16), 65536);
    EXPECT_EQ(fxDiv(kMax, 65536), kMax);  // the dividend needs 47 bits
    EXPECT_EQ(fxDiv(1 << 16, 1), 0);      // 2^32 wraps to 0
    EXPECT_EQ(fxDiv64(1 << 16, 1), std::int64_t{1} << 32);
}

TEST(FixedTest, RecipDivGoesThroughATruncatedReciprocal) {
    EXPECT_EQ(fxRecipDiv(65536, 65536), 65536);
    EXPECT_EQ(fxRecipDiv(1 << 16, 2 << 16), 32768);
    // 640 pixels: 2^30 / (640 << 16) is 25.6, truncated to 25, so 640 / 640 comes out as 64000 / 65536.
    EXPECT_EQ(fxRecipDiv(640 << 16, 640 << 16), 64000);
    EXPECT_EQ(fxDiv(640 << 16, 640 << 16), 65536);
    // The reciprocal truncates toward zero, the shift toward minus infinity.
    EXPECT_EQ(fxRecipDiv(1, 3), 21845);
    EXPECT_EQ(fxRecipDiv(-1, 3), -21846);
    EXPECT_EQ(fxRecipDiv(-1, -3), 21845);
    // b of 1 unit: the reciprocal is 2^30 and never overflows; the result wraps like any other.
    EXPECT_EQ(fxRecipDiv(1, 1), 65536);
    EXPECT_EQ(fxRecipDiv(1 << 16, 1), 0);
    EXPECT_EQ(fxRecipDiv64(1 << 16, 1), std::int64_t{1} << 32);
    EXPECT_EQ(fxRecipDiv(1, -1), -65536);
    // Beyond 2^30 the reciprocal is 0.
    EXPECT_EQ(fxRecipDiv(kMax, kMin), 0);
    EXPECT_EQ(fxRecipDiv(kMax, (1 << 30) + 1), 0);
}

TEST(FixedTest, AddAndSubWrap) {
    EXPECT_EQ(fxAdd(kMax, 1), kMin);
    EXPECT_EQ(fxSub(kMin, 1), kMax);
    EXPECT_EQ(fxSub(3, 5), -2);
}

}  // namespace
