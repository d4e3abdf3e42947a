// Every vector path gives exactly the bytes of the reference table look-ups: all 65536 table
// pairs, every backdrop value and shift, and random pictures at random places and widths.
#include "scenes/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/view.h"
#include "scenes/backdrop.h"
#include "scenes/blend.h"

namespace {

// Keeps only the vector paths this machine can run, so each test compares just those against the
// reference.
std::vector<KernelPath> vectorPaths() {
    std::vector<KernelPath> paths;
    for (KernelPath path : {KernelPath::sse2, KernelPath::avx2, KernelPath::wasm}) {
        if (kernelPathAvailable(path)) paths.push_back(path);
    }
    return paths;
}

// Random words also fill the top byte, so spare-byte handling is exercised.
std::vector<std::uint32_t> randomPixels(std::mt19937& random, std::size_t count) {
    std::vector<std::uint32_t> pixels(count);
    for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(random());
    return pixels;
}

std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

class Kernels : public ::testing::Test {
protected:
    void SetUp() override { initBlendTable(); }
    // Bound when the fixture is built, before SetUp runs.
    const SceneKernels& reference = sceneKernels(KernelPath::reference);
};

TEST_F(Kernels, ReferenceLoopsFollowTheTableAndKeepTheSpareByte) {
    std::vector<std::uint32_t> view{0xAB10FF80u, 0x00FFFFFFu, 0x7F000001u};
    const std::vector<std::uint8_t> grey{255, 128, 0};
    // Arguments are view, view stride, grey, grey stride, width and height. Grey 255 turns 0x10
    // into 15 and 0xFF into 0xFE, grey 128 turns 0xFF into 127, and grey 0 clears the colour bytes
    // but keeps 0x7F on top.
    reference.multiplyRect(view.data(), 3, grey.data(), 3, 3, 1);
    EXPECT_EQ(view[0], 0xAB0FFE7Fu);
    EXPECT_EQ(view[1], 0x007F7F7Fu);
    EXPECT_EQ(view[2], 0x7F000000u);

    // Matte 0 shows the colour (one step darker), 255 the picture (one step darker); between mixes.
    view = {0xAAFF8001u, 0x55FF8001u, 0x00646464u};
    const std::vector<std::uint32_t> colour{0x00FF0080u, 0x00FF0080u, 0x00C8C8C8u};
    const std::vector<std::uint8_t> matte{0, 255, 128};
    // The second pointer supplies the pixels underneath and may be the view itself. In view[0],
    // matte 0 with colour 0xFF, 0, 0x80 gives 0xFE, 0 and 0x7F, with 0xAA kept on top.
    reference.blendRect(view.data(), 3, view.data(), 3, colour.data(), matte.data(), 3, 3, 1);
    EXPECT_EQ(view[0], 0xAAFE007Fu);
    EXPECT_EQ(view[1], 0x55FE7F00u);
    EXPECT_EQ(view[2], 0x00959595u);  // 128 * 100 / 256 + 127 * 200 / 256 = 50 + 99
}

TEST_F(Kernels, VectorMultiplyMatchesTheReferenceOnEveryTablePair) {
    // Row a of the sprite is grey a; column b of the view holds b in every colour byte.
    std::mt19937 random(7);
    std::vector<std::uint8_t> grey(256 * 256);
    std::vector<std::uint32_t> start(256 * 256);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            grey[a * 256 + b] = static_cast<std::uint8_t>(a);
            // b * 0x010101 puts b in all three colour bytes, while the top byte stays random.
            start[a * 256 + b] = (static_cast<std::uint32_t>(random()) & 0xFF000000u) | b * 0x010101u;
        }
    }
    std::vector<std::uint32_t> expected = start;
    reference.multiplyRect(expected.data(), 256, grey.data(), 256, 256, 256);
    for (KernelPath path : vectorPaths()) {
        std::vector<std::uint32_t> view = start;
        sceneKernels(path).multiplyRect(view.data(), 256, grey.data(), 256, 256, 256);
        EXPECT_EQ(view, expected) << kernelPathName(path);
    }
}

TEST_F(Kernels, VectorBlendMatchesTheReferenceOnEveryTablePair) {
    // Pairs of matte and view byte with a random colour, then of matte and colour byte with a
    // random view, so both look-ups of the blend see all 65536 pairs.
    std::mt19937 random(8);
    for (int pairing = 0; pairing < 2; ++pairing) {
        std::vector<std::uint8_t> matte(256 * 256);
        std::vector<std::uint32_t> start = randomPixels(random, 256 * 256);
        std::vector<std::uint32_t> colour = randomPixels(random, 256 * 256);
        for (int m = 0; m < 256; ++m) {
            for (int b = 0; b < 256; ++b) {
                matte[m * 256 + b] = static_cast<std::uint8_t>(m);
                // Pairing 0 sets the view byte and pairing 1 the colour byte, each to b, keeping
                // that pixel's random top byte.
                std::uint32_t& target = pairing == 0 ? start[m * 256 + b] : colour[m * 256 + b];
                target = (target & 0xFF000000u) | b * 0x010101u;
            }
        }
        std::vector<std::uint32_t> expected = start;
        reference.blendRect(expected.data(), 256, expected.data(), 256, colour.data(), matte.data(), 256, 256, 256);
        for (KernelPath path : vectorPaths()) {
            std::vector<std::uint32_t> view = start;
            sceneKernels(path).blendRect(view.data(), 256, view.data(), 256, colour.data(), matte.data(), 256, 256,
                                         256);
            EXPECT_EQ(view, expected) << kernelPathName(path) << " pairing " << pairing;
        }
    }
}

TEST_F(Kernels, VectorPathsMatchTheReferenceOnRandomPictures) {
    std::mt19937 random(9);
    const std::vector<std::uint32_t> start = randomPixels(random, kViewPixels);
    for (int round = 0; round < 40; ++round) {
        // Widths run 1..200 and heights 1..60. The stride exceeds the width by 0..4, so source
        // rows may carry padding.
        const int width = 1 + static_cast<int>(random() % 200);
        const int height = 1 + static_cast<int>(random() % 60);
        // x is drawn so that the rectangle fits; for example, a width of 200 allows x from 0 to
        // 440.
        const int x = static_cast<int>(random() % (kViewWidth - width + 1));
        const int y = static_cast<int>(random() % (kViewHeight - height + 1));
        const int stride = width + static_cast<int>(random() % 5);
        const std::vector<std::uint8_t> grey = randomBytes(random, static_cast<std::size_t>(stride) * height);
        const std::vector<std::uint32_t> colour = randomPixels(random, static_cast<std::size_t>(stride) * height);
        const int offset = y * kViewWidth + x;

        std::vector<std::uint32_t> expectMultiply = start, expectBlend = start;
        reference.multiplyRect(expectMultiply.data() + offset, kViewWidth, grey.data(), stride, width, height);
        reference.blendRect(expectBlend.data() + offset, kViewWidth, expectBlend.data() + offset, kViewWidth,
                            colour.data(), grey.data(), stride, width, height);
        for (KernelPath path : vectorPaths()) {
            std::vector<std::uint32_t> multiplied = start, blended = start;
            sceneKernels(path).multiplyRect(multiplied.data() + offset, kViewWidth, grey.data(), stride, width, height);
            sceneKernels(path).blendRect(blended.data() + offset, kViewWidth, blended.data() + offset, kViewWidth,
                                         colour.data(), grey.data(), stride, width, height);
            ASSERT_EQ(multiplied, expectMultiply) << kernelPathName(path) << " " << width << "x" << height;
            ASSERT_EQ(blended, expectBlend) << kernelPathName(path) << " " << width << "x" << height;
            // Reading the pixels underneath from another picture gives the same as in place.
            std::vector<std::uint32_t> fromOther(kViewPixels, 0x12345678u);
            sceneKernels(path).blendRect(fromOther.data() + offset, kViewWidth, start.data() + offset, kViewWidth,
                                         colour.data(), grey.data(), stride, width, height);
            for (int r = 0; r < height; ++r) {
                const auto row = static_cast<std::ptrdiff_t>(offset + r * kViewWidth);
                ASSERT_TRUE(
                    std::equal(fromOther.begin() + row, fromOther.begin() + row + width, expectBlend.begin() + row));
            }
        }
    }
}

TEST_F(Kernels, VectorBackdropMatchesTheReferenceForEveryValueAndShift) {
    std::mt19937 random(10);
    std::vector<std::uint8_t> picture = randomBytes(random, kViewPixels);
    // The first 256 bytes take every value 0..255, so each value meets every shift.
    for (int v = 0; v < 256; ++v) picture[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    // Each slot has a distinct colour, so a wrong index changes the output.
    const CycleColours colours{0x00010203u, 0x00111213u, 0x00212223u, 0x00313233u,
                               0x00414243u, 0x00515253u, 0x00616263u, 0x00717273u};
    for (int shift = -7; shift <= 7; ++shift) {
        // Counts include the full view, 13, 8 and 0. Pixels past the count keep their fill, so any
        // write beyond count shows.
        for (std::size_t count : {std::size_t{kViewPixels}, std::size_t{13}, std::size_t{8}, std::size_t{0}}) {
            std::vector<std::uint32_t> expected(kViewPixels, 0xDEADBEEFu);
            reference.fillBackdrop(expected.data(), picture.data(), count, shift, colours.data());
            for (KernelPath path : vectorPaths()) {
                std::vector<std::uint32_t> view(kViewPixels, 0xDEADBEEFu);
                sceneKernels(path).fillBackdrop(view.data(), picture.data(), count, shift, colours.data());
                ASSERT_EQ(view, expected) << kernelPathName(path) << " shift " << shift << " count " << count;
            }
        }
    }
}

TEST(KernelChoice, TheBestAvailablePathIsActiveAndOthersCanBeChosen) {
    const KernelPath chosen = activeKernelPath();
    EXPECT_TRUE(kernelPathAvailable(chosen));
    EXPECT_TRUE(kernelPathAvailable(KernelPath::reference));
#if defined(__x86_64__)
    // On x86-64, AVX2 is preferred when available, otherwise SSE2.
    EXPECT_EQ(chosen, kernelPathAvailable(KernelPath::avx2) ? KernelPath::avx2 : KernelPath::sse2);
    EXPECT_FALSE(kernelPathAvailable(KernelPath::wasm));
#elif defined(__wasm_simd128__)
    EXPECT_EQ(chosen, KernelPath::wasm);
    EXPECT_FALSE(kernelPathAvailable(KernelPath::avx2));
#endif
    EXPECT_TRUE(selectKernelPath(KernelPath::reference));
    // Selecting a path makes activeKernels the same object as that path's table. The original
    // choice is restored on the next line.
    EXPECT_EQ(&activeKernels(), &sceneKernels(KernelPath::reference));
    EXPECT_TRUE(selectKernelPath(chosen));
}

}  // namespace
