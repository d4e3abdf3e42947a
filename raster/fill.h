// Inside the drawers: the dispatch table by record type and the two triangle fillers behind
// drawPolygonList (raster/polygon.h), for the walk, its tests and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/view.h"
#include "raster/polygon.h"

// The scratch triangles the fan hands to a filler: only the members that filler reads.
struct FlatVertex {
    Fixed16 x, y;  // view column and row
};
struct TexturedVertex {
    Fixed16 x, y;  // view column and row
    Fixed16 u, v;  // texture column and row (texels)
};
using FlatTriangle = FlatVertex[3];
using TexturedTriangle = TexturedVertex[3];

// Pixel (c, r) is drawn when the sample point (c, r) lies inside the triangle, left and top edges
// included, right and bottom edges not, as the 16.16 walk computes them. Spans and rows are clamped
// to the 640x360 view, so no triangle writes outside it; inside the view the clamp changes nothing.
void fillFlatTriangle(const FlatTriangle& triangle, std::uint32_t colour, ViewBuffer view);

// Affine, unfiltered: each pixel copies the texel at texelIndex(u, v) of a 256x256 texture.
// A null texture draws nothing.
void fillTexturedTriangle(const TexturedTriangle& triangle, const std::uint32_t* texture, ViewBuffer view);

// Whether fillTexturedTriangle uses its AVX2 span loop: true where the processor has AVX2 and BMI1,
// unless a test has turned it off to run the SSE2 loop a processor without them takes. Same pixels.
bool wideSpans();
void allowWideSpans(bool allow);

// Whole parts of u and v as column and row, wrapping over the whole texture: u past 255 runs on into
// the next row, v past 255 back to row 0, u just below 0 into column 255 of the row above.
constexpr std::uint32_t texelIndex(Fixed16 u, Fixed16 v) {
    return ((static_cast<std::uint32_t>(u) >> 16) + ((static_cast<std::uint32_t>(v) >> 16) << 8)) & 0xffffu;
}

// Draws one record as the fan (0, k, k + 1), k = 1 .. vertexCount - 2. Records with fewer than 3
// or more than 8 vertices, and textured records without texels, draw nothing.
using PolygonFiller = void (*)(const PolygonRecord& record, ViewBuffer view);

// Slots by record type: 4 flat, 7 textured; every other slot is empty, and types outside the table
// (movie triangles, type 9, among them) draw nothing.
constexpr int kPolygonFillerSlots = 9;
extern const PolygonFiller polygonFillers[kPolygonFillerSlots];
