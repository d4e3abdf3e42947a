// The picture enlarged by our own loops, for windows whose renderer would do it in software anyway:
// the whole-number multiple as hard-edged squares, then linear filtering only for the fraction left,
// written straight into the window's pixels and only where the picture changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/layout.h"

// One axis of a linear step from the picture, repeated `multiple` times per pixel, to the output: output
// pixel i mixes picture pixels first[i] and second[i], the second with weight[i] / 256. Pixel centres
// are aligned and the ends clamped, as renderers filter (for i: f = clamp((i + 0.5) * whole / out - 0.5,
// 0, whole - 1) in the repeated picture; the mix is of f's two neighbours).
struct AxisTaps {
    std::vector<int> first, second;
    std::vector<int> weight;  // 0 to 256
};

AxisTaps axisTaps(int output, int picture, int multiple);

// Where a change of picture pixels [begin, end) on one axis lands in the output: [begin, end) of output
// pixels, empty when none mixes them.
struct Span {
    int begin = 0, end = 0;
};
Span outputSpan(const AxisTaps& taps, Span picture);

// 32-bit 0x00RRGGBB pixels with a pitch in pixels.
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
};

// Picture rows [rows.begin, rows.end) and columns `columns` repeated `multiple` times per pixel into
// `out`, whose (0, 0) is where the enlarged picture's top left lands.
void enlargeSharp(const std::uint32_t* picture, PixelSize size, Span columns, Span rows, int multiple, PixelRows out);

// The linear step for the output rectangle [x.begin, x.end) x [y.begin, y.end), in the taps' output
// coordinates, into `out` positioned as above. `scratch` holds two filtered rows between calls.
void enlargeLinear(const std::uint32_t* picture, PixelSize size, const AxisTaps& across, const AxisTaps& down, Span x,
                   Span y, PixelRows out, std::vector<std::uint16_t>& scratch);

// The smallest rectangle of the picture outside which `before` and `after` are equal; empty (0x0) when
// they are equal everywhere.
PixelRect changedRect(const std::uint32_t* before, const std::uint32_t* after, PixelSize size);
