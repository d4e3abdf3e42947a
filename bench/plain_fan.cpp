// The plain scalar fan filler the benchmarks measure the fillers against.
#include "bench/plain_fan.h"

#include <algorithm>
#include <utility>

namespace {

// Corner coordinates are the vertex's 16.16 fixed-point values converted to double, so all setup
// below runs in floating point.
struct Corner {
    double x, y, u, v;  // pixels and texels
};

// ceil for the view's range, without a library call.
int ceilOf(double value) {
    // The cast truncates toward zero, which is already the ceiling for negatives: -1.5 gives -1,
    // and -1 < -1.5 is false, so -1 stays. For 2.3 it gives 2, then 2 < 2.3 adds one to make 3.
    // This only holds while the value fits in an int.
    const int whole = static_cast<int>(value);
    return whole + (whole < value ? 1 : 0);
}

Corner cornerOf(const ScreenVertex& vertex) {
    // Dividing by 65536 turns 16.16 into pixels and texels: 0x28000 becomes 2.5.
    return {vertex.x / 65536.0, vertex.y / 65536.0, vertex.u / 65536.0, vertex.v / 65536.0};
}

void fillTriangle(Corner a, Corner b, Corner c, const PolygonRecord& record, ViewBuffer view) {
    // These three compare-and-swaps sort the corners so that a.y <= b.y <= c.y. The long edge a-c
    // then spans every row.
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    // This is twice the signed area. Zero means a degenerate triangle. Returning here also
    // guarantees c.y > a.y, so the division for longSlope below never divides by zero.
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0) return;
    // x along the long edge a-c and the two short ones, per row.
    const double longSlope = (c.x - a.x) / (c.y - a.y);
    // A flat top or bottom half gets slope 0. No row can fall in that half, so the value is never
    // used.
    const double upperSlope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.0;
    const double lowerSlope = c.y > b.y ? (c.x - b.x) / (c.y - b.y) : 0.0;
    // u and v as planes over the screen: their steps per pixel across and per row down.
    const bool textured = record.type == kPolygonTextured;
    double duDx = 0.0, duDy = 0.0, dvDx = 0.0, dvDy = 0.0;
    if (textured) {
        duDx = ((b.u - a.u) * (c.y - a.y) - (c.u - a.u) * (b.y - a.y)) / area;
        duDy = ((c.u - a.u) * (b.x - a.x) - (b.u - a.u) * (c.x - a.x)) / area;
        dvDx = ((b.v - a.v) * (c.y - a.y) - (c.v - a.v) * (b.y - a.y)) / area;
        dvDy = ((c.v - a.v) * (b.x - a.x) - (b.v - a.v) * (c.x - a.x)) / area;
    }
    // Pixel centres sit on integer coordinates, so rows run from ceil(a.y) up to but not including
    // ceil(c.y), clamped to the view. The top edge is drawn and the bottom edge is not.
    const int first = std::max(0, ceilOf(a.y));
    const int end = std::min(kViewHeight, ceilOf(c.y));
    for (int row = first; row < end; ++row) {
        const double xLong = a.x + (row - a.y) * longSlope;
        // Rows above b.y take x from the upper short edge, and the rest from the lower one.
        const double xShort = row < b.y ? a.x + (row - a.y) * upperSlope : b.x + (row - b.y) * lowerSlope;
        // The span is [ceil(left), ceil(right)), so the left edge is included. For example, xLong
        // 2.3 and xShort 7.0 give xl 3 and xr 7, which draws columns 3 to 6.
        const int xl = std::max(0, ceilOf(std::min(xLong, xShort)));
        const int xr = std::min(kViewWidth, ceilOf(std::max(xLong, xShort)));
        std::uint32_t* pixels = view + row * kViewWidth;
        if (!textured) {
            for (int x = xl; x < xr; ++x) pixels[x] = record.colour;
            continue;
        }
        // 16.16 texels stepped across the row, wrapping as the texture does.
        const double u = a.u + (xl - a.x) * duDx + (row - a.y) * duDy;
        const double v = a.v + (xl - a.x) * dvDx + (row - a.y) * dvDy;
        // The value goes through int64 so that the scaling by 65536 cannot overflow before it is
        // narrowed to Fixed16.
        auto fixed = [](double value) { return static_cast<Fixed16>(static_cast<std::int64_t>(value * 65536.0)); };
        // Unsigned accumulators make the wrap-around on overflow defined.
        std::uint32_t uf = static_cast<std::uint32_t>(fixed(u)), vf = static_cast<std::uint32_t>(fixed(v));
        const std::uint32_t du = static_cast<std::uint32_t>(fixed(duDx)), dv = static_cast<std::uint32_t>(fixed(dvDx));
        for (int x = xl; x < xr; ++x) {
            // Only the low 8 bits of each integer part are kept, so the texture repeats every 256
            // texels in both directions. The row index is multiplied by 256.
            pixels[x] = record.texture[((uf >> 16) & 255u) + ((vf >> 16) & 255u) * 256u];
            uf += du;
            vf += dv;
        }
    }
}

}  // namespace

void drawPolygonListPlain(const std::uint32_t* sortedIndices, const PolygonRecord* polygons, ViewBuffer view,
                          std::uint32_t count) {
    // This loops from the last key down to the first, so earlier keys are drawn over later ones.
    // The i-- > 0 form also handles count 0.
    for (std::uint32_t i = count; i-- > 0;) {
        // The record index is the key's upper 16 bits.
        const PolygonRecord& record = polygons[sortedIndices[i] >> 16];
        // Only flat records and textured records that have a texture are drawn. Any other type is
        // skipped.
        if (record.type != kPolygonFlat && (record.type != kPolygonTextured || record.texture == nullptr)) continue;
        if (record.vertexCount < 3 || record.vertexCount > kMaxPolygonVertices) continue;
        const Corner first = cornerOf(record.vertices[0]);
        // A polygon of n vertices becomes n - 2 triangles that all share vertex 0.
        for (int k = 1; k + 1 < record.vertexCount; ++k) {
            fillTriangle(first, cornerOf(record.vertices[k]), cornerOf(record.vertices[k + 1]), record, view);
        }
    }
}
