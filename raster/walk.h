// The triangle walk shared by the fillers: three 16.16 vertices stepped row by row down a left and a
// right side, every non-empty span handed to a sink that writes its pixels. Integer arithmetic only.
#pragma once

#include <cstdint>
#include <utility>

#include "base/view.h"
#include "raster/fill.h"
#include "raster/fixed.h"

// The quantities a vertex carries besides x and y; they ride on the left side only.
template <class Vertex>
struct WalkAttributes;

template <>
struct WalkAttributes<FlatVertex> {
    static constexpr int kCount = 0;
    static Fixed16 get(const FlatVertex&, int) { return 0; }
};

template <>
struct WalkAttributes<TexturedVertex> {
    static constexpr int kCount = 2;
    static Fixed16 get(const TexturedVertex& vertex, int i) { return i == 0 ? vertex.u : vertex.v; }
};

// kClampToView stops at row 360 and cuts spans at column 640 (rows and columns are never negative:
// fxCeil cannot be). kUnclamped is the bare walk, for checking that the clamp changes no pixel.
enum class WalkBounds { kClampToView, kUnclamped };

// floor(n / d) for d != 0.
constexpr std::int64_t walkFloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if (n % d != 0 && ((n < 0) != (d < 0))) --q;
    return q;
}

// One side of the triangle: a chain of one or two segments and the running values on its current one.
template <class Vertex>
struct WalkSide {
    static constexpr int kAttributes = WalkAttributes<Vertex>::kCount;
    static constexpr int kSlots = kAttributes > 0 ? kAttributes : 1;

    const Vertex* chain[3];
    int segment;
    int segments;
    bool carriesAttributes;  // the left side only
    std::int32_t rows;       // rows left on the current segment
    Fixed16 x, xSlope;
    Fixed16 a[kSlots], aSlope[kSlots];

    // Slope of q per row from P down to Q, and q on the segment's first row.
    static void startQuantity(Fixed16 qP, Fixed16 qQ, std::int32_t rows, std::int32_t dy, std::int32_t prestep,
                              Fixed16& value, Fixed16& slope) {
        const std::int32_t dq = fxSub(qQ, qP);
        // One row: the reciprocal cannot overflow however thin the segment; more rows: the exact quotient.
        const std::int64_t wide = rows == 1 ? fxRecipDiv64(dq, dy) : fxDiv64(dq, dy);
        slope = static_cast<Fixed16>(wide);
        if (wide == slope) {
            value = fxAdd(qP, fxMulShift(slope, prestep, 16));
        } else {
            // A segment crossing a row over a tiny height (inside the view: always a single row) has a
            // slope beyond 32 bits; its wrapped product would throw x far off. Interpolate that row
            // directly instead, floor(dq * p / dy) exact in 64 bits.
            value = fxAdd(qP, static_cast<std::int32_t>(walkFloorDiv(static_cast<std::int64_t>(dq) * prestep, dy)));
        }
    }

    // Returns false when the segment is empty (crosses no row).
    bool startSegment() {
        const Vertex& p = *chain[segment];
        const Vertex& q = *chain[segment + 1];
        // Both ceilings lie in 0 .. 65535. A negative count only comes from coordinates below -1.0
        // pixel, where fxCeil wraps; such a segment is treated as empty.
        rows = fxCeil(q.y) - fxCeil(p.y);
        if (rows <= 0) return false;
        const std::int32_t dy = fxSub(q.y, p.y);  // never 0 here: equal y give equal ceilings
        const std::int32_t prestep =
            fxSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(fxCeil(p.y)) << 16), p.y);
        startQuantity(p.x, q.x, rows, dy, prestep, x, xSlope);
        if (carriesAttributes) {
            for (int i = 0; i < kAttributes; ++i) {
                startQuantity(WalkAttributes<Vertex>::get(p, i), WalkAttributes<Vertex>::get(q, i), rows, dy, prestep,
                              a[i], aSlope[i]);
            }
        }
        return true;
    }

    // Moves down one row; returns false when the side has run out (no next segment, or an empty one).
    bool step() {
        if (--rows != 0) {
            x = fxAdd(x, xSlope);
            if (carriesAttributes) {
                for (int i = 0; i < kAttributes; ++i) a[i] = fxAdd(a[i], aSlope[i]);
            }
            return true;
        }
        if (++segment >= segments) return false;
        return startSegment();
    }
};

// Walks one triangle. For every row r with a span, calls
//   sink(r, xl, xr, start, gradient)
// meaning pixels xl .. xr - 1 of row r, attribute i being start[i] at xl and growing by gradient[i]
// from each pixel to the next (start and gradient hold WalkAttributes<Vertex>::kCount values).
template <WalkBounds Bounds, class Vertex, class Sink>
void walkTriangle(const Vertex (&triangle)[3], Sink&& sink) {
    using Side = WalkSide<Vertex>;
    constexpr int kAttributes = Side::kAttributes;

    // Three compare-and-swaps by signed y; equal y keep their order. The vertices stay where they
    // are; only pointers to them are exchanged.
    const Vertex* v0 = &triangle[0];
    const Vertex* v1 = &triangle[1];
    const Vertex* v2 = &triangle[2];
    if (v0->y > v1->y) std::swap(v0, v1);
    if (v1->y > v2->y) std::swap(v1, v2);
    if (v0->y > v1->y) std::swap(v0, v1);
    const Vertex& top = *v0;
    const Vertex& middle = *v1;
    const Vertex& bottom = *v2;

    const std::int32_t height = fxSub(bottom.y, top.y);
    if (height == 0) return;
    // t: how far down the long edge the middle vertex sits, 0 .. 65536.
    const std::int32_t t = fxDiv(fxSub(middle.y, top.y), height);
    // w: the long edge's x at the middle vertex's height less the middle vertex's x; its sign says
    // which side the long edge is on.
    const std::int32_t w = fxAdd(fxMulShift(fxSub(bottom.x, top.x), t, 16), fxSub(top.x, middle.x));
    if (w == 0) return;

    Fixed16 gradient[Side::kSlots] = {};
    for (int i = 0; i < kAttributes; ++i) {
        const Fixed16 aT = WalkAttributes<Vertex>::get(top, i);
        const Fixed16 aM = WalkAttributes<Vertex>::get(middle, i);
        const Fixed16 aB = WalkAttributes<Vertex>::get(bottom, i);
        const std::int32_t num = fxAdd(fxMulShift(fxSub(aB, aT), t, 16), fxSub(aT, aM));
        // Spans under 2 pixels wide (and every negative w) divide through the reciprocal, which
        // cannot overflow for a tiny w.
        gradient[i] = (w >> 16) >= 2 ? fxDiv(num, w) : fxRecipDiv(num, w);
    }

    Side longSide{};
    longSide.chain[0] = &top;
    longSide.chain[1] = &bottom;
    longSide.segments = 1;
    Side chainSide{};
    chainSide.chain[0] = &top;
    chainSide.chain[1] = &middle;
    chainSide.chain[2] = &bottom;
    chainSide.segments = 2;
    Side& left = w < 0 ? longSide : chainSide;
    Side& right = w < 0 ? chainSide : longSide;
    left.carriesAttributes = true;

    if (!longSide.startSegment()) return;
    if (!chainSide.startSegment()) {
        chainSide.segment = 1;
        if (!chainSide.startSegment()) return;
    }

    for (std::int32_t row = fxCeil(top.y);; ++row) {
        if constexpr (Bounds == WalkBounds::kClampToView) {
            if (row >= kViewHeight) return;
        }
        const std::int32_t xl = fxCeil(left.x);
        std::int32_t xr = fxCeil(right.x);
        if constexpr (Bounds == WalkBounds::kClampToView) {
            if (xr > kViewWidth) xr = kViewWidth;
        }
        if (xr - xl > 0) {
            Fixed16 start[Side::kSlots] = {};
            const std::int32_t subpixel =
                fxSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(xl) << 16), left.x);
            for (int i = 0; i < kAttributes; ++i) start[i] = fxAdd(left.a[i], fxMulShift(gradient[i], subpixel, 16));
            sink(row, xl, xr, static_cast<const Fixed16*>(start), static_cast<const Fixed16*>(gradient));
        }
        // The left side runs out first when both do: the triangle ends before the right side moves.
        if (!left.step()) return;
        if (!right.step()) return;
    }
}

// The walk above with its running values held in locals and the rows stepped in two plain loops, one
// above the middle corner's row and one from it down: it hands the sink exactly the spans of
// walkTriangle<WalkBounds::kClampToView>, in the same order, by the same arithmetic. Once the first row
// lies inside the view, every corner lies above -1 pixel, where fxCeil is monotone; then the long side
// crosses the rows firstRow .. endRow - 1, the chain the same rows split at middleRow, both sides end
// together, and the plain walk's segment ends reduce to this: the rows firstRow .. endRow - 1 cut at
// row 360, the chain side taking up its lower segment afresh on middleRow while the long side steps on.
// A loop steps its sides after its last row too, which the plain walk leaves out where a segment ends;
// the values so made are never used. A small triangle thus pays for two loop ends and nothing between
// them. The sink is taken by value so that pixel stores cannot be thought to change it; a sink with
// prepare(gradient) gets it once per triangle, before its first span.
template <class Vertex, class Sink>
void walkTriangleFast(const Vertex (&triangle)[3], Sink sink) {
    using Side = WalkSide<Vertex>;
    constexpr int kAttributes = Side::kAttributes;
    constexpr int kSlots = Side::kSlots;

    const Vertex* v0 = &triangle[0];
    const Vertex* v1 = &triangle[1];
    const Vertex* v2 = &triangle[2];
    if (v0->y > v1->y) std::swap(v0, v1);
    if (v1->y > v2->y) std::swap(v1, v2);
    if (v0->y > v1->y) std::swap(v0, v1);
    const Vertex top = *v0;
    const Vertex middle = *v1;
    const Vertex bottom = *v2;

    // A triangle whose first row is at or below the view's last draws nothing whatever its shape: no
    // division is spent on it.
    const std::int32_t firstRow = fxCeil(top.y);
    if (firstRow >= kViewHeight) return;
    const std::int32_t height = fxSub(bottom.y, top.y);
    if (height == 0) return;
    const std::int32_t t = fxDiv(fxSub(middle.y, top.y), height);
    const std::int32_t w = fxAdd(fxMulShift(fxSub(bottom.x, top.x), t, 16), fxSub(top.x, middle.x));
    if (w == 0) return;

    Fixed16 gradient[kSlots] = {};
    for (int i = 0; i < kAttributes; ++i) {
        const Fixed16 aT = WalkAttributes<Vertex>::get(top, i);
        const Fixed16 aM = WalkAttributes<Vertex>::get(middle, i);
        const Fixed16 aB = WalkAttributes<Vertex>::get(bottom, i);
        const std::int32_t num = fxAdd(fxMulShift(fxSub(aB, aT), t, 16), fxSub(aT, aM));
        gradient[i] = (w >> 16) >= 2 ? fxDiv(num, w) : fxRecipDiv(num, w);
    }
    // The gradient holds for the whole triangle: a sink may derive its per-span constants from it once.
    if constexpr (requires { sink.prepare(static_cast<const Fixed16*>(gradient)); }) {
        sink.prepare(static_cast<const Fixed16*>(gradient));
    }

    // Starts the segment p -> q crossing `rows` rows (never 0, so p and q differ in y): x and, on the
    // left, the attributes on its first row, and their steps.
    auto startRun = [](const Vertex& p, const Vertex& q, std::int32_t rows, bool attributes, Fixed16& x,
                       Fixed16& xSlope, Fixed16* a, Fixed16* aSlope) {
        const std::int32_t dy = fxSub(q.y, p.y);
        const std::int32_t prestep =
            fxSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(fxCeil(p.y)) << 16), p.y);
        Side::startQuantity(p.x, q.x, rows, dy, prestep, x, xSlope);
        if (attributes) {
            for (int i = 0; i < kAttributes; ++i) {
                Side::startQuantity(WalkAttributes<Vertex>::get(p, i), WalkAttributes<Vertex>::get(q, i), rows, dy,
                                    prestep, a[i], aSlope[i]);
            }
        }
    };

    const std::int32_t middleRow = fxCeil(middle.y);
    const std::int32_t endRow = fxCeil(bottom.y);
    if (endRow - firstRow <= 0) return;
    // The long side runs top -> bottom; the chain top -> middle -> bottom. w < 0: the long side is left.
    const bool longIsLeft = w < 0;
    Fixed16 longX, longSlope, chainX = 0, chainSlope = 0;
    Fixed16 a[kSlots] = {}, aSlope[kSlots] = {};
    startRun(top, bottom, endRow - firstRow, longIsLeft, longX, longSlope, a, aSlope);

    // Rows from .. to - 1, the sides stepped after each.
    auto rows = [&](std::int32_t from, std::int32_t to, Fixed16& leftX, Fixed16 leftSlope, Fixed16& rightX,
                    Fixed16 rightSlope) {
        for (std::int32_t row = from; row < to; ++row) {
            const std::int32_t xl = fxCeil(leftX);
            std::int32_t xr = fxCeil(rightX);
            if (xr > kViewWidth) xr = kViewWidth;
            if (xr - xl > 0) {
                Fixed16 start[kSlots] = {};
                const std::int32_t subpixel =
                    fxSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(xl) << 16), leftX);
                for (int i = 0; i < kAttributes; ++i) start[i] = fxAdd(a[i], fxMulShift(gradient[i], subpixel, 16));
                sink(row, xl, xr, static_cast<const Fixed16*>(start), static_cast<const Fixed16*>(gradient));
            }
            leftX = fxAdd(leftX, leftSlope);
            rightX = fxAdd(rightX, rightSlope);
            for (int i = 0; i < kAttributes; ++i) a[i] = fxAdd(a[i], aSlope[i]);
        }
    };
    auto part = [&](std::int32_t from, std::int32_t to) {
        if (to > kViewHeight) to = kViewHeight;
        if (longIsLeft) {
            rows(from, to, longX, longSlope, chainX, chainSlope);
        } else {
            rows(from, to, chainX, chainSlope, longX, longSlope);
        }
    };
    if (middleRow > firstRow) {
        startRun(top, middle, middleRow - firstRow, !longIsLeft, chainX, chainSlope, a, aSlope);
        part(firstRow, middleRow);
    }
    if (endRow > middleRow && middleRow < kViewHeight) {
        startRun(middle, bottom, endRow - middleRow, !longIsLeft, chainX, chainSlope, a, aSlope);
        part(middleRow, endRow);
    }
}

// The fillers with the plainest span loops, one pixel per store: the reference that the fast fillers
// must match pixel for pixel.
void fillFlatTriangleReference(const FlatTriangle& triangle, std::uint32_t colour, ViewBuffer view);
void fillTexturedTriangleReference(const TexturedTriangle& triangle, const std::uint32_t* texture, ViewBuffer view);
