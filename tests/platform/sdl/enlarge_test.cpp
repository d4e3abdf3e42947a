// Our own enlargement against a plain model of what renderers do (nearest-neighbour by the multiple,
// then linear filtering with pixel centres aligned, in doubles): sharp is exact, linear within one
// step of eight bits; a change drawn alone lands exactly where a whole redraw would change the output.
#include "platform/sdl/enlarge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

std::vector<std::uint32_t> randomPicture(PixelSize size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> picture(std::size_t(size.width) * size.height);
    // The mask keeps the top byte zero, so any top byte set in the output can only come from the
    // code under test, and the fixed seed makes each picture repeatable.
    for (std::uint32_t& p : picture) p = random() & 0x00FFFFFFu;
    return picture;
}

// Channel c is byte c counted from the low end; the tests use 0, 1 and 2 for the three colour
// bytes.
int channel(std::uint32_t pixel, int c) {
    return int((pixel >> (8 * c)) & 0xFF);
}

// The model: the picture repeated `multiple` times per pixel, filtered linearly to out.
std::vector<std::uint32_t> model(const std::vector<std::uint32_t>& picture, PixelSize size, int multiple,
                                 PixelSize out) {
    // The model never builds the repeated picture: a position in the whole nearest-neighbour image
    // is divided by the multiple to find its source pixel.
    const int wholeW = size.width * multiple, wholeH = size.height * multiple;
    const auto at = [&](int x, int y) { return picture[std::size_t(y / multiple) * size.width + x / multiple]; };
    std::vector<std::uint32_t> result(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Output pixel centres are mapped into the whole image and clamped to its edges; for
        // HdSharp, row 0 gives 0.5 * 96 / 108 - 0.5 ≈ -0.06, which clamps to row 0, and y1 is
        // clamped so the last row pairs with itself.
        const double fy = std::clamp((y + 0.5) * wholeH / out.height - 0.5, 0.0, wholeH - 1.0);
        const int y0 = int(fy), y1 = std::min(y0 + 1, wholeH - 1);
        for (int x = 0; x < out.width; ++x) {
            const double fx = std::clamp((x + 0.5) * wholeW / out.width - 0.5, 0.0, wholeW - 1.0);
            const int x0 = int(fx), x1 = std::min(x0 + 1, wholeW - 1);
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                // Each channel is blended across along both rows by the fraction of fx, then the
                // two rows by the fraction of fy, and rounded to the nearest step.
                const double top = channel(at(x0, y0), c) * (1 - (fx - x0)) + channel(at(x1, y0), c) * (fx - x0);
                const double bottom = channel(at(x0, y1), c) * (1 - (fx - x0)) + channel(at(x1, y1), c) * (fx - x0);
                pixel |= std::uint32_t(std::lround(top * (1 - (fy - y0)) + bottom * (fy - y0))) << (8 * c);
            }
            result[std::size_t(y) * out.width + x] = pixel;
        }
    }
    return result;
}

// A picture size, the nearest-neighbour multiple applied first, and the final output size, which
// the linear filter reaches from the repeated picture.
struct Case {
    const char* name;
    PixelSize picture;
    int multiple;
    PixelSize out;
};

// Small pictures in the ratios of real screens: 1080p sharp (2x then 1.125x) and smooth (2.25x), a
// 1366x768 laptop (1.6x), a window shrunk below 1x, and whole multiples.
const Case kCases[] = {
    {"HdSharp", {64, 48}, 2, {144, 108}}, {"HdSmooth", {64, 48}, 1, {144, 108}}, {"Laptop", {40, 30}, 1, {64, 48}},
    {"Shrunk", {40, 30}, 1, {30, 23}},    {"Whole3x", {20, 15}, 3, {60, 45}},    {"WideSmooth", {32, 24}, 1, {57, 24}},
};

// With the output an exact multiple, (x + 0.5) * wholeW / outW - 0.5 is exactly x, so every model
// weight is zero and the model is pure repetition.
TEST(Enlarge, SharpRepeatsEveryPixelExactly) {
    const PixelSize size{13, 7};
    const auto picture = randomPicture(size, 1);
    for (int multiple : {1, 2, 3, 4}) {
        const PixelSize out{size.width * multiple, size.height * multiple};
        // The fill value makes any output pixel the call leaves unwritten fail the comparison.
        std::vector<std::uint32_t> shown(std::size_t(out.width) * out.height, 0xDEADu);
        enlargeSharp(picture.data(), size, {0, size.width}, {0, size.height}, multiple, {shown.data(), out.width});
        EXPECT_EQ(shown, model(picture, size, multiple, out)) << multiple;
    }
}

TEST(Enlarge, LinearStaysWithinOneStepOfTheModel) {
    for (const Case& c : kCases) {
        const auto picture = randomPicture(c.picture, 2);
        // Taps for each axis come from the output length, the picture length and the multiple, and
        // are reused for every draw of the case.
        const AxisTaps across = axisTaps(c.out.width, c.picture.width, c.multiple);
        const AxisTaps down = axisTaps(c.out.height, c.picture.height, c.multiple);
        std::vector<std::uint32_t> shown(std::size_t(c.out.width) * c.out.height);
        // The scratch buffer starts empty and is handed to each call.
        std::vector<std::uint16_t> scratch;
        enlargeLinear(picture.data(), c.picture, across, down, {0, c.out.width}, {0, c.out.height},
                      {shown.data(), c.out.width}, scratch);
        const auto expected = model(picture, c.picture, c.multiple, c.out);
        int worst = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The top byte of every drawn pixel must stay zero, as in the picture.
            EXPECT_EQ(shown[i] >> 24, 0u) << c.name;
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(channel(shown[i], k) - channel(expected[i], k)));
        }
        EXPECT_LE(worst, 1) << c.name;
    }
}

// A full draw is patched by drawing only the output spans of each changed block, then compared
// with a full draw of the final picture; any span too narrow leaves stale pixels.
TEST(Enlarge, AChangeDrawnAloneGivesTheWholeRedraw) {
    for (const Case& c : kCases) {
        auto picture = randomPicture(c.picture, 3);
        const AxisTaps across = axisTaps(c.out.width, c.picture.width, c.multiple);
        const AxisTaps down = axisTaps(c.out.height, c.picture.height, c.multiple);
        std::vector<std::uint16_t> scratch;
        const auto draw = [&](std::vector<std::uint32_t>& out, Span x, Span y) {
            enlargeLinear(picture.data(), c.picture, across, down, x, y, {out.data(), c.out.width}, scratch);
        };
        std::vector<std::uint32_t> part(std::size_t(c.out.width) * c.out.height);
        draw(part, {0, c.out.width}, {0, c.out.height});
        // A block in the middle and a pixel at the bottom right corner change.
        const PixelRect blocks[] = {{3, 2, 4, 3}, {c.picture.width - 1, c.picture.height - 1, 1, 1}};
        for (const PixelRect& block : blocks) {
            for (int y = block.y; y < block.y + block.height; ++y)
                for (int x = block.x; x < block.x + block.width; ++x)
                    picture[std::size_t(y) * c.picture.width + x] ^= 0x00A5C3E1u;
            // outputSpan turns the changed source columns and rows into the output range whose
            // pixels read them.
            draw(part, outputSpan(across, {block.x, block.x + block.width}),
                 outputSpan(down, {block.y, block.y + block.height}));
        }
        std::vector<std::uint32_t> whole(part.size());
        draw(whole, {0, c.out.width}, {0, c.out.height});
        EXPECT_EQ(part, whole) << c.name;
    }
}

TEST(Enlarge, TapsOfAWholeMultipleMixNothing) {
    // Twelve outputs from four pixels at 3x fill the output exactly, so each output takes source i
    // / 3 with zero weight.
    const AxisTaps taps = axisTaps(12, 4, 3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(taps.first[i], i / 3);
        EXPECT_EQ(taps.weight[i], 0);
    }
    // A zero-length output gives no taps.
    EXPECT_TRUE(axisTaps(0, 4, 1).first.empty());
}

TEST(Enlarge, ChangedRectIsTheSmallestAroundEveryDifference) {
    const PixelSize size{9, 6};
    struct Change {
        std::vector<PixelRect> pixels;  // 1x1 each
        PixelRect expected;
    };
    // The last case's pixels at (7,1) and (2,4) span columns 2 to 7 and rows 1 to 4, giving width
    // 6 and height 4; no change gives a default rectangle.
    const Change changes[] = {
        {{}, {}},
        {{{4, 3, 1, 1}}, {4, 3, 1, 1}},
        {{{0, 0, 1, 1}, {8, 5, 1, 1}}, {0, 0, 9, 6}},
        {{{7, 1, 1, 1}, {2, 4, 1, 1}}, {2, 1, 6, 4}},
    };
    const auto before = randomPicture(size, 4);
    for (const Change& change : changes) {
        auto after = before;
        // Flipping the lowest bit is the smallest change a pixel can take.
        for (const PixelRect& p : change.pixels) after[std::size_t(p.y) * size.width + p.x] ^= 1u;
        EXPECT_EQ(changedRect(before.data(), after.data(), size), change.expected)
            << change.expected.x << "," << change.expected.y;
    }
}

}  // namespace
