// The drawers' one interface: the screen polygon record the fillers read, and drawPolygonList.
// Nothing else of raster/ is for the code that feeds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/view.h"

using Fixed16 = std::int32_t;  // 16.16 fixed point: 65536 is one pixel (or one texel)

struct ScreenVertex {
    Fixed16 x;           // view column, 0 .. 640 << 16
    Fixed16 y;           // view row, 0 .. 360 << 16
    std::int32_t shade;  // not read by the fillers; the clipper writes 0
    Fixed16 u;           // texture column (texels)
    Fixed16 v;           // texture row (texels)
};

// Polygon types: which filler draws a record.
enum : std::int32_t {
    kPolygonFlat = 4,      // fillFlatTriangle with colour
    kPolygonTextured = 7,  // fillTexturedTriangle with a 256x256 texture
    kPolygonMovie = 9,     // movie-screen triangle: no filler, draws nothing
};

constexpr int kMaxPolygonVertices = 8;

struct PolygonRecord {
    ScreenVertex vertices[kMaxPolygonVertices];  // corners in drawing order
    std::int32_t depth;                          // camera-space depth, a whole number
    std::uint32_t colour;                        // 0x00RRGGBB, view pixel layout
    std::int32_t type;                           // kPolygonFlat, kPolygonTextured, kPolygonMovie
    std::int32_t vertexCount;                    // 3 .. 8
    const std::uint32_t* texture;                // 65536 texels, row by row, 0x00RRGGBB
    const std::uint32_t* palette;                // movie palette, type 9 only
};

static_assert(sizeof(ScreenVertex) == 20, "ScreenVertex is five 32-bit values");
static_assert(offsetof(PolygonRecord, depth) == 160, "corners take 160 bytes");
static_assert(offsetof(PolygonRecord, colour) == 164);
static_assert(offsetof(PolygonRecord, type) == 168);
static_assert(offsetof(PolygonRecord, vertexCount) == 172);
static_assert(offsetof(PolygonRecord, texture) == 176);
static_assert(offsetof(PolygonRecord, palette) == 176 + sizeof(void*));
// 184 bytes where pointers are 4 bytes wide; 192 here. The fillers take sizeof(PolygonRecord) as the stride.
static_assert(sizeof(PolygonRecord) == 176 + 2 * sizeof(void*), "no padding after the pointers");

constexpr int kTextureSize = 256;  // textures are 256 x 256 texels, texel (c, r) at r * 256 + c
constexpr int kTextureTexels = kTextureSize * kTextureSize;

// Draws the records named by the keys from the last key to the first (painter's order for keys
// sorted ascending by depth: the first key ends on top). A key's upper 16 bits index the record,
// recordSize bytes apart from polygons; its lower 16 bits are not read. count 0 draws nothing.
void drawPolygonList(const std::uint32_t* sortedIndices, const PolygonRecord* polygons, ViewBuffer view,
                     std::uint32_t count, std::size_t recordSize);
