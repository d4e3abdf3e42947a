// Our own enlargement for software-drawn windows; see enlarge.h.
#include "platform/sdl/enlarge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Each output position i samples the picture, repeated multiple times along the axis, at f = (i +
// 0.5) * whole / output - 0.5, clamped. It then maps the two enlarged neighbours back to picture
// pixels and gives the second one's share in 256ths. For picture 640, multiple 2 and output 1600,
// the step is 0.8: i = 2 gives f = 1.5, pixels 0 and 1, weight 128; i = 1 gives f = 0.7, both
// neighbours inside pixel 0, weight 0. A size of zero or less returns empty lists.
AxisTaps axisTaps(int output, int picture, int multiple) {
    AxisTaps taps;
    if (output <= 0 || picture <= 0 || multiple <= 0) return taps;
    taps.first.resize(output);
    taps.second.resize(output);
    taps.weight.resize(output);
    const int whole = picture * multiple;
    const double step = double(whole) / output;
    for (int i = 0; i < output; ++i) {
        const double f = std::clamp((i + 0.5) * step - 0.5, 0.0, whole - 1.0);
        const int near = static_cast<int>(f);
        const int far = std::min(near + 1, whole - 1);
        int first = near / multiple, second = far / multiple;
        int weight = static_cast<int>(std::lround((f - near) * 256));
        // Neighbours inside one repeated pixel, or a weight that rounds away, mix one pixel only.
        if (first == second || weight == 0) second = first, weight = 0;
        if (weight == 256) first = second, weight = 0;
        taps.first[i] = first;
        taps.second[i] = second;
        taps.weight[i] = weight;
    }
    return taps;
}

// Returns the output positions whose taps read any picture pixel in [picture.begin, picture.end).
// They run from the first position whose second tap reaches picture.begin up to the first whose
// first tap reaches picture.end. Taking the max keeps the span from going negative.
Span outputSpan(const AxisTaps& taps, Span picture) {
    if (picture.begin >= picture.end) return {};
    // Both tap lists rise with the output position.
    const auto begin = std::lower_bound(taps.second.begin(), taps.second.end(), picture.begin) - taps.second.begin();
    const auto end = std::lower_bound(taps.first.begin(), taps.first.end(), picture.end) - taps.first.begin();
    return {static_cast<int>(begin), static_cast<int>(std::max(begin, end))};
}

void enlargeSharp(const std::uint32_t* picture, PixelSize size, Span columns, Span rows, int multiple, PixelRows out) {
    const int count = columns.end - columns.begin;
    if (count <= 0) return;
    for (int row = rows.begin; row < rows.end; ++row) {
        const std::uint32_t* from = picture + std::size_t(row) * size.width + columns.begin;
        // out.pitch counts pixels, not bytes. Picture pixel (column, row) fills the
        // multiple-by-multiple block at (column * multiple, row * multiple). The first output row
        // of each block row is built pixel by pixel and then copied down.
        std::uint32_t* first = out.pixels + std::size_t(row) * multiple * out.pitch + columns.begin * multiple;
        if (multiple == 1) {
            std::memcpy(first, from, std::size_t(count) * 4);
            continue;
        }
        for (int x = 0; x < count; ++x)
            for (int k = 0; k < multiple; ++k) first[x * multiple + k] = from[x];
        for (int k = 1; k < multiple; ++k)
            std::memcpy(first + std::size_t(k) * out.pitch, first, std::size_t(count) * multiple * 4);
    }
}

// One picture row filtered across into output columns [x.begin, x.end): per byte of each pixel, in the
// pixel's own byte order, the mix times 256 (at most 255 * 256, so 16 bits hold it).
static void filterAcross(const std::uint32_t* row, const AxisTaps& across, Span x, std::uint16_t* out) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
    for (int i = x.begin; i < x.end; ++i, out += 4) {
        const std::uint8_t* a = bytes + std::size_t(across.first[i]) * 4;
        const std::uint8_t* b = bytes + std::size_t(across.second[i]) * 4;
        const int w = across.weight[i];
        for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint16_t>(a[k] * (256 - w) + b[k] * w);
    }
}

// The filter is separable: each needed picture row is filtered across into 16-bit values in the
// scratch, then each output row blends two of those rows down. The two scratch halves act as a
// cache, so neighbouring output rows that share picture rows do not filter them again. The scratch
// only grows, and the caller keeps it between calls.
void enlargeLinear(const std::uint32_t* picture, PixelSize size, const AxisTaps& across, const AxisTaps& down, Span x,
                   Span y, PixelRows out, std::vector<std::uint16_t>& scratch) {
    const int width = x.end - x.begin;
    if (width <= 0 || y.begin >= y.end) return;
    const std::size_t rowValues = std::size_t(width) * 4;
    if (scratch.size() < rowValues * 2) scratch.resize(rowValues * 2);
    int held[2] = {-1, -1};  // the picture row in each half of the scratch
    // The scratch half that holds picture row `row` once this returns, keeping `keep`'s half.
    const auto filtered = [&](int row, int keep) -> const std::uint16_t* {
        for (int slot = 0; slot < 2; ++slot)
            if (held[slot] == row) return scratch.data() + slot * rowValues;
        // This overwrites the half that does not hold keep, so the other row of the same output
        // row stays cached. When both taps name one row, the second lookup finds it already there.
        const int slot = held[0] == keep ? 1 : 0;
        held[slot] = row;
        filterAcross(picture + std::size_t(row) * size.width, across, x, scratch.data() + slot * rowValues);
        return scratch.data() + slot * rowValues;
    };
    for (int j = y.begin; j < y.end; ++j) {
        const std::uint16_t* top = filtered(down.first[j], down.second[j]);
        const std::uint16_t* bottom = filtered(down.second[j], down.first[j]);
        auto* to = reinterpret_cast<std::uint8_t*>(out.pixels + std::size_t(j) * out.pitch + x.begin);
        const std::uint32_t w = static_cast<std::uint32_t>(down.weight[j]);
        // round((top * (256 - w) + bottom * w) / 65536), every byte alike: plain loops the compiler vectorises.
        if (w == 0) {
            // top holds the byte times 256, so adding 128 and shifting right by 8 rounds it back
            // to a byte.
            for (std::size_t k = 0; k < rowValues; ++k) to[k] = static_cast<std::uint8_t>((top[k] + 128u) >> 8);
        } else {
            // The sum is at most 65280 * 256 + 32768, which fits in 32 bits. For example, top
            // 25600, bottom 25856 and w 128 give 100.5, which rounds to 101.
            for (std::size_t k = 0; k < rowValues; ++k)
                to[k] = static_cast<std::uint8_t>((top[k] * (256 - w) + bottom[k] * w + 32768u) >> 16);
        }
    }
}

// Returns the bounding box of differing pixels as {left, top, width, height}, and an empty box
// when the frames match. For example, only pixel (5, 7) differing in 640x480 gives {5, 7, 1, 1}.
PixelRect changedRect(const std::uint32_t* before, const std::uint32_t* after, PixelSize size) {
    const std::size_t rowBytes = std::size_t(size.width) * 4;
    const auto row = [&](const std::uint32_t* p, int y) { return p + std::size_t(y) * size.width; };
    int top = 0, bottom = size.height;
    while (top < bottom && std::memcmp(row(before, top), row(after, top), rowBytes) == 0) ++top;
    // Past this point row top is known to differ, so the scan up from the bottom stops there at
    // the latest and needs no bound.
    if (top == bottom) return {};
    while (std::memcmp(row(before, bottom - 1), row(after, bottom - 1), rowBytes) == 0) --bottom;
    int left = size.width, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* a = row(before, y);
        const std::uint32_t* b = row(after, y);
        // Both scans stop at the bounds found so far, because a later row can only widen the box;
        // pixels already inside it are not compared.
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        left = std::min(left, x);
        int end = size.width;
        while (end > right && a[end - 1] == b[end - 1]) --end;
        right = std::max(right, end);
    }
    return {left, top, right - left, bottom - top};
}
