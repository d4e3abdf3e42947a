// Properties of the walk over many triangles: the fast span loops match the plain ones, the view clamp
// changes nothing inside the view and keeps everything else out of it, whole-pixel triangles follow
// the exact top-left rule, and meshes are covered exactly once.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "raster/fill.h"
#include "raster/walk.h"
#include "tests/raster/view_fixture.h"

namespace {

struct Span {
    std::int32_t row, xl, xr;
    Fixed16 u, v, du, dv;
    bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* out) {
    *out << s.row << ":" << s.xl << "-" << s.xr << " u " << s.u << " v " << s.v << " du " << s.du << " dv " << s.dv;
}

// A sink that records every span the walk hands over, with the attributes where the vertex has them.
template <class Vertex>
auto spanRecorder(std::vector<Span>& spans) {
    return [&spans](std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16* start, const Fixed16* gradient) {
        Span span{row, xl, xr, 0, 0, 0, 0};
        if constexpr (WalkAttributes<Vertex>::kCount == 2) {
            span = {row, xl, xr, start[0], start[1], gradient[0], gradient[1]};
        }
        spans.push_back(span);
    };
}

template <WalkBounds Bounds, class Vertex>
std::vector<Span> spansOf(const Vertex (&triangle)[3]) {
    std::vector<Span> spans;
    walkTriangle<Bounds>(triangle, spanRecorder<Vertex>(spans));
    return spans;
}

template <class Vertex>
std::vector<Span> fastSpansOf(const Vertex (&triangle)[3]) {
    std::vector<Span> spans;
    walkTriangleFast(triangle, spanRecorder<Vertex>(spans));
    return spans;
}

// Corners inside the view: fractional, whole-pixel, on the view's edges, or just below 0.
class InViewCorners {
public:
    explicit InViewCorners(std::uint32_t seed) : random_(seed) {}

    TexturedVertex next() {
        const Fixed16 u = pick(-(300 << 16), 600 << 16);
        const Fixed16 v = pick(-(300 << 16), 600 << 16);
        return {coordinate(kViewWidth), coordinate(kViewHeight), u, v};
    }
    TexturedVertex nearby(const TexturedVertex& from, int reach) {
        TexturedVertex vertex = next();
        vertex.x = clampTo(from.x + pick(-(reach << 16), reach << 16), kViewWidth);
        vertex.y = clampTo(from.y + pick(-(reach << 16), reach << 16), kViewHeight);
        return vertex;
    }

private:
    Fixed16 pick(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }
    Fixed16 coordinate(int extent) {
        switch (pick(0, 5)) {
            case 0:
                return static_cast<Fixed16>(pick(0, extent) << 16);
            case 1:
                return pick(0, 1) ? 0 : static_cast<Fixed16>(extent << 16);
            case 2:
                return pick(-65535, 0);
            default:
                return pick(0, extent << 16);
        }
    }
    static Fixed16 clampTo(std::int32_t value, int extent) {
        if (value < 0) return 0;
        return value > (extent << 16) ? (extent << 16) : value;
    }

    std::mt19937 random_;
};

void toFlat(const TexturedTriangle& source, FlatTriangle& flat) {
    for (int i = 0; i < 3; ++i) flat[i] = {source[i].x, source[i].y};
}

TEST(FillWalkTest, ClampChangesNothingForTrianglesInsideTheView) {
    InViewCorners corners(12345);
    int drawn = 0;
    for (int i = 0; i < 20000; ++i) {
        TexturedTriangle triangle;
        triangle[0] = corners.next();
        // Mostly small triangles, some spanning the view.
        const int reach = (i % 4 == 0) ? 700 : (i % 4 == 1 ? 40 : 3);
        triangle[1] = corners.nearby(triangle[0], reach);
        triangle[2] = corners.nearby(triangle[0], reach);
        const std::vector<Span> clamped = spansOf<WalkBounds::kClampToView>(triangle);
        ASSERT_EQ(clamped, spansOf<WalkBounds::kUnclamped>(triangle)) << "triangle " << i;
        for (const Span& span : clamped) {
            ASSERT_GE(span.xl, 0);
            ASSERT_LE(span.xr, kViewWidth);
            ASSERT_LT(span.row, kViewHeight);
        }
        FlatTriangle flat;
        toFlat(triangle, flat);
        ASSERT_EQ(spansOf<WalkBounds::kClampToView>(flat), spansOf<WalkBounds::kUnclamped>(flat));
        drawn += !clamped.empty();
    }
    EXPECT_GT(drawn, 10000);
}

// The textured filler has a second span loop where the processor has AVX2; the tests that compare or
// bound the fillers' pixels run with each loop.
class FillLoopTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allowWideSpans(GetParam()); }
    void TearDown() override { allowWideSpans(true); }
};

INSTANTIATE_TEST_SUITE_P(SpanLoops, FillLoopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Sse2"; });

TEST_P(FillLoopTest, FastSpanLoopsMatchThePlainOnes) {
    InViewCorners corners(777);
    std::vector<std::uint32_t> texture(kTextureTexels);
    std::mt19937 random(99);
    for (std::uint32_t& texel : texture) texel = static_cast<std::uint32_t>(random());
    GuardedView fast;
    GuardedView plain;
    GuardedView fastTextured;
    GuardedView plainTextured;
    for (int i = 0; i < 3000; ++i) {
        TexturedTriangle triangle;
        triangle[0] = corners.next();
        triangle[1] = corners.nearby(triangle[0], i % 2 ? 30 : 400);
        triangle[2] = corners.nearby(triangle[0], i % 2 ? 30 : 400);
        FlatTriangle flat;
        const std::uint32_t colour = static_cast<std::uint32_t>(random());
        toFlat(triangle, flat);
        fillFlatTriangle(flat, colour, fast.view());
        fillFlatTriangleReference(flat, colour, plain.view());
        fillTexturedTriangle(triangle, texture.data(), fastTextured.view());
        fillTexturedTriangleReference(triangle, texture.data(), plainTextured.view());
    }
    EXPECT_TRUE(fast == plain);
    EXPECT_TRUE(fastTextured == plainTextured);
    EXPECT_GT(fast.countDrawn(), kViewPixels / 2);
}

// The fillers' walk hands over the same spans as the plain walk, for triangles in the view, across its
// edges, far outside it, and with wrapping coordinates.
TEST(FillWalkTest, FastWalkHandsOverTheSameSpans) {
    InViewCorners corners(31337);
    std::mt19937 random(4711);
    const std::int32_t extremes[] = {INT32_MIN, -65537, -65536, -1, 0, 1, px(640), px(360), px(359) + 1, INT32_MAX};
    auto wild = [&]() -> Fixed16 {
        switch (random() % 4) {
            case 0:
                return extremes[random() % std::size(extremes)];
            case 1:
                return static_cast<Fixed16>(random());
            default:
                return static_cast<Fixed16>(random() % (1400u << 16)) - px(300);
        }
    };
    int drawn = 0;
    for (int i = 0; i < 30000; ++i) {
        TexturedTriangle triangle;
        triangle[0] = corners.next();
        const int reach = (i % 4 == 0) ? 700 : (i % 4 == 1 ? 40 : 3);
        triangle[1] = corners.nearby(triangle[0], reach);
        triangle[2] = corners.nearby(triangle[0], reach);
        if (i % 3 == 0) {
            for (TexturedVertex& vertex : triangle) {
                if (random() % 2)
                    vertex = {wild(), wild(), static_cast<Fixed16>(random()), static_cast<Fixed16>(random())};
            }
        }
        const std::vector<Span> expected = spansOf<WalkBounds::kClampToView>(triangle);
        ASSERT_EQ(fastSpansOf(triangle), expected) << "triangle " << i;
        FlatTriangle flat;
        toFlat(triangle, flat);
        ASSERT_EQ(fastSpansOf(flat), spansOf<WalkBounds::kClampToView>(flat)) << "triangle " << i;
        drawn += !expected.empty();
    }
    EXPECT_GT(drawn, 15000);
}

// The shapes where the fast walk's two row loops meet the plain walk's segment ends: an empty upper or
// lower part, the middle corner's row at, just above or below the view's last row, one-row parts and
// parts over tiny heights (the coarse reciprocal and the mended slope), corners just above -1 pixel
// and at it (where the first row leaves the view), either side long, and equal y in every order.
TEST(FillWalkTest, FastWalkMatchesThePlainWalkWhereItsPartsMeet) {
    struct Case {
        const char* name;
        TexturedVertex a, b, c;
    };
    const Case cases[] = {
        {"flat top", {px(10), px(20), 0, 0}, {px(30), px(20), px(9), 0}, {px(15), px(30), 0, px(9)}},
        {"flat bottom", {px(15), px(20), 0, 0}, {px(30), px(30), px(9), 0}, {px(10), px(30), 0, px(9)}},
        {"long side left", {px(10), px(20), 0, 0}, {px(40), px(25.5), px(9), 0}, {px(12), px(31), 0, px(9)}},
        {"long side right", {px(40), px(20), 0, 0}, {px(10), px(25.5), px(9), 0}, {px(38), px(31), 0, px(9)}},
        {"middle on the last row", {px(5), px(350), 0, 0}, {px(60), px(359.5), px(9), 0}, {px(9), px(370), 0, px(9)}},
        {"middle on row 360", {px(5), px(350), 0, 0}, {px(60), px(360), px(9), 0}, {px(9), px(370), 0, px(9)}},
        {"middle below the view", {px(5), px(355), 0, 0}, {px(60), px(361), px(9), 0}, {px(9), px(365), 0, px(9)}},
        {"bottom on row 360", {px(5), px(350.25), 0, 0}, {px(60), px(355), px(9), 0}, {px(9), px(360), 0, px(9)}},
        {"one row each", {px(5), px(9.5), 0, 0}, {px(60), px(10.5), px(9), 0}, {px(9), px(11.25), 0, px(9)}},
        {"tiny upper height", {0, px(186) - 64, 0, 0}, {px(500), px(186) + 64, px(99), 0}, {0, px(200), 0, px(9)}},
        {"tiny lower height", {0, px(180), 0, 0}, {px(500), px(186) - 64, px(99), 0}, {px(3), px(186) + 64, 0, px(9)}},
        {"narrow and coarse", {px(100), px(10), 0, 0}, {px(101.5), px(40), px(200), px(-70)}, {px(100), px(70), 0, 0}},
        {"just above -1 pixel", {px(3), -65535, 0, 0}, {px(20), px(4), px(9), 0}, {px(1), px(8), 0, px(9)}},
        {"top at -1 pixel", {px(3), -65536, 0, 0}, {px(20), px(4), px(9), 0}, {px(1), px(8), 0, px(9)}},
        {"all on one y", {px(3), px(7), 0, 0}, {px(20), px(7), px(9), 0}, {px(1), px(7), 0, px(9)}},
        {"needle", {INT32_MIN, 0, 0, 0}, {INT32_MAX, 1, px(9), 0}, {0, INT32_MAX, 0, px(9)}},
    };
    for (const Case& c : cases) {
        const TexturedVertex corners[3] = {c.a, c.b, c.c};
        // Every order of the corners: the sort keeps equal y in their order, which picks the sides.
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& order : orders) {
            const TexturedTriangle triangle = {corners[order[0]], corners[order[1]], corners[order[2]]};
            FlatTriangle flat;
            toFlat(triangle, flat);
            EXPECT_EQ(fastSpansOf(triangle), spansOf<WalkBounds::kClampToView>(triangle)) << c.name;
            EXPECT_EQ(fastSpansOf(flat), spansOf<WalkBounds::kClampToView>(flat)) << c.name;
        }
    }
}

// The fillers write exactly the walk's spans.
TEST(FillWalkTest, FillersWriteExactlyTheWalksSpans) {
    InViewCorners corners(4242);
    for (int i = 0; i < 300; ++i) {
        TexturedTriangle triangle;
        triangle[0] = corners.next();
        triangle[1] = corners.nearby(triangle[0], 60);
        triangle[2] = corners.nearby(triangle[0], 60);
        FlatTriangle flat;
        GuardedView view;
        toFlat(triangle, flat);
        fillFlatTriangle(flat, 5, view.view());
        std::vector<std::uint8_t> expected(kViewPixels, 0);
        for (const Span& span : spansOf<WalkBounds::kUnclamped>(flat)) {
            for (int x = span.xl; x < span.xr; ++x) expected[span.row * kViewWidth + x] = 1;
        }
        for (int p = 0; p < kViewPixels; ++p) {
            ASSERT_EQ(view.view()[p] == 5u, expected[p] == 1) << "triangle " << i << ", pixel " << p;
        }
    }
}

// drawPolygonList against the reference fillers run record by record, fan by fan, in the keys' order:
// small and larger records of 1 to 9 corners, every type (only 4 and 7 draw), textured ones without
// texels, keys out of order. With AVX2 the list takes its own loop; without, the filler table.
TEST_P(FillLoopTest, PolygonListDrawsWhatTheReferenceFillersDraw) {
    InViewCorners corners(8086);
    std::mt19937 random(1977);
    std::vector<std::uint32_t> texture(kTextureTexels);
    for (std::uint32_t& texel : texture) texel = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
    const std::int32_t types[] = {kPolygonFlat, kPolygonTextured, kPolygonTextured, kPolygonMovie, 0, -1, 8, 100};
    std::vector<PolygonRecord> records(3000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        PolygonRecord& record = records[i];
        record.type = types[random() % std::size(types)];
        record.colour = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
        record.texture = random() % 16 ? texture.data() : nullptr;
        record.vertexCount = random() % 8 ? 3 + static_cast<int>(random() % 6) : static_cast<int>(random() % 10);
        const TexturedVertex first = corners.next();
        const int reach = i % 5 ? 4 : 80;
        for (ScreenVertex& vertex : record.vertices) {
            const TexturedVertex corner = corners.nearby(first, reach);
            vertex = {corner.x, corner.y, 0, corner.u, corner.v};
        }
    }
    std::vector<std::uint32_t> keys(records.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        keys[k] = static_cast<std::uint32_t>((k * 7919) % records.size()) << 16 | (random() & 0xffffu);
    }
    GuardedView list;
    drawPolygonList(keys.data(), records.data(), list.view(), static_cast<std::uint32_t>(keys.size()),
                    sizeof(PolygonRecord));
    GuardedView reference;
    for (std::size_t k = keys.size(); k-- > 0;) {
        const PolygonRecord& record = records[keys[k] >> 16];
        const bool flat = record.type == kPolygonFlat;
        if (!flat && (record.type != kPolygonTextured || record.texture == nullptr)) continue;
        if (record.vertexCount < 3 || record.vertexCount > kMaxPolygonVertices) continue;
        const ScreenVertex* v = record.vertices;
        for (int j = 1; j + 1 < record.vertexCount; ++j) {
            const TexturedTriangle triangle = {{v[0].x, v[0].y, v[0].u, v[0].v},
                                               {v[j].x, v[j].y, v[j].u, v[j].v},
                                               {v[j + 1].x, v[j + 1].y, v[j + 1].u, v[j + 1].v}};
            if (flat) {
                FlatTriangle corners3;
                toFlat(triangle, corners3);
                fillFlatTriangleReference(corners3, record.colour, reference.view());
            } else {
                fillTexturedTriangleReference(triangle, record.texture, reference.view());
            }
        }
    }
    EXPECT_TRUE(list == reference);
    EXPECT_GT(list.countDrawn(), kViewPixels / 4);
}

// Records of any coordinates, types, counts and corners never write outside the view.
TEST_P(FillLoopTest, MalformedRecordsStayInsideTheView) {
    std::mt19937 random(2024);
    const std::int32_t extremes[] = {INT32_MIN,   INT32_MIN + 1,     -65537,   -65536, -1, 0, 1, px(640), px(640) + 1,
                                     px(360) + 1, INT32_MAX - 65535, INT32_MAX};
    auto coordinate = [&]() -> Fixed16 {
        switch (random() % 4) {
            case 0:
                return extremes[random() % std::size(extremes)];
            case 1:
                return static_cast<Fixed16>(random());
            case 2:
                return static_cast<Fixed16>(random() % (2000u << 16)) - px(700);
            default:
                return static_cast<Fixed16>(random() % (700u << 16));
        }
    };
    std::vector<std::uint32_t> texture(kTextureTexels, 0x00112233);
    std::vector<PolygonRecord> records(4000);
    std::vector<std::uint32_t> keys(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        PolygonRecord& record = records[i];
        record.type = (i % 2) ? kPolygonFlat : kPolygonTextured;
        record.colour = 0x00445566;
        record.texture = texture.data();
        record.vertexCount = 3 + static_cast<int>(random() % 6);
        for (ScreenVertex& vertex : record.vertices) {
            vertex = {coordinate(), coordinate(), 0, static_cast<Fixed16>(random()), static_cast<Fixed16>(random())};
        }
        keys[i] = static_cast<std::uint32_t>(i) << 16;
    }
    // The mended example, and a tall needle whose every segment is steep.
    records[0].vertexCount = 3;
    records[0].vertices[0] = {0, px(186) - 64, 0, 0, 0};
    records[0].vertices[1] = {px(500), px(186) + 64, 0, 0, 0};
    records[0].vertices[2] = {0, px(200), 0, 0, 0};
    records[1].vertexCount = 3;
    records[1].vertices[0] = {INT32_MIN, 0, 0, 0, 0};
    records[1].vertices[1] = {INT32_MAX, 1, 0, 0, 0};
    records[1].vertices[2] = {0, INT32_MAX, 0, 0, 0};
    GuardedView view;
    drawPolygonList(keys.data(), records.data(), view.view(), static_cast<std::uint32_t>(keys.size()),
                    sizeof(PolygonRecord));
    EXPECT_TRUE(view.guardsIntact());
    EXPECT_GT(view.countDrawn(), 0);
}

// The rows and columns a whole-pixel triangle covers by exact arithmetic: on row r, pixel c is in
// when xLeft <= c < xRight, the edges' x taken as exact fractions. Returns, for each pixel, 1 inside,
// 0 outside and -1 where the pixel lies exactly on an edge whose 16.16 slope is not exact: there the
// truncated slope may move the edge's ceiling by one, and only the walk's own answer counts.
std::vector<int> exactCoverage(const int (&x)[3], const int (&y)[3]) {
    std::vector<int> inside(kViewPixels, 0);
    int order[3] = {0, 1, 2};
    if (y[order[0]] > y[order[1]]) std::swap(order[0], order[1]);
    if (y[order[1]] > y[order[2]]) std::swap(order[1], order[2]);
    if (y[order[0]] > y[order[1]]) std::swap(order[0], order[1]);
    const int t = order[0], m = order[1], b = order[2];
    struct Edge {
        std::int64_t x0, y0, dx, dy;
        bool exactSlope;
    };
    auto edge = [&](int p, int q) {
        const std::int64_t dx = x[q] - x[p], dy = y[q] - y[p];
        return Edge{x[p], y[p], dx, dy, dy == 0 || (dx * 65536) % dy == 0};
    };
    const Edge longEdge = edge(t, b), upper = edge(t, m), lower = edge(m, b);
    for (int r = y[t]; r < y[b]; ++r) {
        const Edge& chain = r < y[m] ? upper : lower;
        // x = x0 + dx * (r - y0) / dy; compare c with it as c * dy <=> x0 * dy + dx * (r - y0).
        auto side = [&](const Edge& e, int c) {  // sign of c - x
            const std::int64_t lhs = static_cast<std::int64_t>(c) * e.dy;
            const std::int64_t rhs = e.x0 * e.dy + e.dx * (r - e.y0);
            return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
        };
        for (int c = 0; c < kViewWidth; ++c) {
            const int toLong = side(longEdge, c), toChain = side(chain, c);
            // In when c is at or right of the left edge and strictly left of the right edge.
            const bool in = (toLong >= 0 && toChain < 0) || (toChain >= 0 && toLong < 0);
            int& cell = inside[r * kViewWidth + c];
            cell = in ? 1 : 0;
            if ((toLong == 0 && !longEdge.exactSlope) || (toChain == 0 && !chain.exactSlope)) cell = -1;
        }
    }
    return inside;
}

TEST(FillWalkTest, WholePixelTrianglesFollowTheExactTopLeftRule) {
    std::mt19937 random(31337);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        // Height at most 128 rows keeps the truncated slopes within an edge's nearest off-edge pixel.
        const int top = static_cast<int>(random() % 200);
        int x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = static_cast<int>(random() % 641);
            y[k] = top + static_cast<int>(random() % 129);
        }
        if (i % 3 == 0) y[1] = y[0];  // flat tops and bottoms
        const std::int64_t area = static_cast<std::int64_t>(x[1] - x[0]) * (y[2] - y[0]) -
                                  static_cast<std::int64_t>(x[2] - x[0]) * (y[1] - y[0]);
        if (area == 0) continue;
        const FlatTriangle triangle = {{px(x[0]), px(y[0])}, {px(x[1]), px(y[1])}, {px(x[2]), px(y[2])}};
        GuardedView view;
        fillFlatTriangle(triangle, 9, view.view());
        const std::vector<int> expected = exactCoverage(x, y);
        for (int p = 0; p < kViewPixels; ++p) {
            if (expected[p] < 0) continue;
            ASSERT_EQ(view.view()[p] == 9u, expected[p] == 1)
                << "triangle " << i << " pixel (" << p % kViewWidth << ", " << p / kViewWidth << ")";
        }
        ++checked;
    }
    EXPECT_GT(checked, 350);
}

// A grid of cells over a rectangle, inner corners jittered off the pixel grid and border corners slid
// along the border, each cell cut into two triangles; or a fan around an inner point. Drawn with
// distinct colours, every pixel of the rectangle is written exactly once and nothing outside it.
TEST(FillWalkTest, MeshesSharingEdgesCoverEveryPixelExactlyOnce) {
    std::mt19937 random(5);
    auto jitter = [&](int range) { return static_cast<std::int32_t>(random() % (2u * range + 1)) - range; };
    for (int mesh = 0; mesh < 12; ++mesh) {
        const int left = 3 + mesh * 7, top = 2 + mesh * 5;
        const int columns = 6 + mesh % 5, rows = 4 + mesh % 3;
        const int cell = 9 + mesh * 3;
        const int right = left + columns * cell, bottom = top + rows * cell;
        ASSERT_LE(right, kViewWidth);
        ASSERT_LE(bottom, kViewHeight);
        const std::int32_t wobble = (cell << 16) / 3;
        std::vector<FlatVertex> corners;
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                Fixed16 x = px(left + i * cell), y = px(top + j * cell);
                const bool borderX = i == 0 || i == columns, borderY = j == 0 || j == rows;
                if (!borderX) x += jitter(wobble);
                if (!borderY) y += jitter(wobble);
                corners.push_back({x, y});
            }
        }
        std::vector<PolygonRecord> records;
        auto corner = [&](int i, int j) { return corners[j * (columns + 1) + i]; };
        auto addTriangle = [&](FlatVertex a, FlatVertex b, FlatVertex c) {
            PolygonRecord record{};
            record.type = kPolygonFlat;
            record.vertexCount = 3;
            record.colour = static_cast<std::uint32_t>(records.size() + 1);
            record.vertices[0] = {a.x, a.y, 0, 0, 0};
            record.vertices[1] = {b.x, b.y, 0, 0, 0};
            record.vertices[2] = {c.x, c.y, 0, 0, 0};
            records.push_back(record);
        };
        if (mesh % 4 == 3) {
            // A fan around one inner point to every border corner, in order around the border.
            const FlatVertex centre = {px(left) + jitter(wobble) + px(columns * cell / 2),
                                       px(top) + jitter(wobble) + px(rows * cell / 2)};
            std::vector<FlatVertex> ring;
            for (int i = 0; i < columns; ++i) ring.push_back(corner(i, 0));
            for (int j = 0; j < rows; ++j) ring.push_back(corner(columns, j));
            for (int i = columns; i > 0; --i) ring.push_back(corner(i, rows));
            for (int j = rows; j > 0; --j) ring.push_back(corner(0, j));
            for (std::size_t k = 0; k < ring.size(); ++k) addTriangle(centre, ring[k], ring[(k + 1) % ring.size()]);
        } else {
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < columns; ++i) {
                    if ((i + j + mesh) % 2) {
                        addTriangle(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
                        addTriangle(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
                    } else {
                        addTriangle(corner(i, j), corner(i + 1, j), corner(i, j + 1));
                        addTriangle(corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
                    }
                }
            }
        }

        std::vector<int> writes(kViewPixels, 0);
        std::vector<std::uint32_t> writer(kViewPixels, 0);
        for (const PolygonRecord& record : records) {
            const FlatTriangle triangle = {{record.vertices[0].x, record.vertices[0].y},
                                           {record.vertices[1].x, record.vertices[1].y},
                                           {record.vertices[2].x, record.vertices[2].y}};
            for (const Span& span : spansOf<WalkBounds::kClampToView>(triangle)) {
                for (int x = span.xl; x < span.xr; ++x) {
                    ++writes[span.row * kViewWidth + x];
                    writer[span.row * kViewWidth + x] = record.colour;
                }
            }
        }
        std::vector<std::uint32_t> keys(records.size());
        for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = static_cast<std::uint32_t>(k) << 16;
        GuardedView view;
        drawPolygonList(keys.data(), records.data(), view.view(), static_cast<std::uint32_t>(keys.size()),
                        sizeof(PolygonRecord));
        for (int r = 0; r < kViewHeight; ++r) {
            for (int c = 0; c < kViewWidth; ++c) {
                const bool inside = c >= left && c < right && r >= top && r < bottom;
                const int p = r * kViewWidth + c;
                ASSERT_EQ(writes[p], inside ? 1 : 0) << "mesh " << mesh << " pixel (" << c << ", " << r << ")";
                ASSERT_EQ(view.view()[p], inside ? writer[p] : GuardedView::kBackground) << "mesh " << mesh;
            }
        }
    }
}

// Spans of every length from 1 to 40, starting at the view's left edge, inside it and ending at its
// right edge: whole-pixel rectangles (every row one length) and right triangles (every length on
// consecutive rows, longest first and last), flat and textured with texture steps that wrap either
// way. The fast fillers write exactly the reference's pixels and nothing beside them.
TEST_P(FillLoopTest, SpansOfEveryLengthMatchTheReference) {
    std::vector<std::uint32_t> texture(kTextureTexels);
    std::mt19937 random(515);
    for (std::uint32_t& texel : texture) texel = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
    const Fixed16 steps[][2] = {{px(1), 0}, {-px(3) - 77, px(0.5)}, {px(200) + 12345, -px(70)}, {-1, px(255)}};
    GuardedView fast, plain;
    int shapes = 0;
    for (int length = 1; length <= 40; ++length) {
        const int columns[] = {0, 1, 3, 317, kViewWidth - length - 1, kViewWidth - length};
        for (const int column : columns) {
            for (const auto& step : steps) {
                const int row = (shapes * 7) % (kViewHeight - 45);
                const Fixed16 x0 = px(column), x1 = px(column + length), y0 = px(row), y1 = px(row + 3);
                const Fixed16 u0 = static_cast<Fixed16>(random()), v0 = static_cast<Fixed16>(random());
                // Texture coordinates wrap at 2^32 like the walk's own sums.
                auto at = [&](Fixed16 x, Fixed16 y) {
                    const auto dx = static_cast<std::uint32_t>((x - x0) >> 16);
                    const auto dy = static_cast<std::uint32_t>((y - y0) >> 16);
                    const auto du = static_cast<std::uint32_t>(step[0]), dv = static_cast<std::uint32_t>(step[1]);
                    return TexturedVertex{x, y,
                                          static_cast<Fixed16>(static_cast<std::uint32_t>(u0) + dx * du + dy * 3 * dv),
                                          static_cast<Fixed16>(static_cast<std::uint32_t>(v0) + dx * dv - dy * du)};
                };
                const TexturedTriangle shapesOf[] = {
                    {at(x0, y0), at(x1, y0), at(x0, y1)},
                    {at(x1, y0), at(x1, y1), at(x0, y1)},
                    // Rows of every length from `length` down to 1, then up again below.
                    {at(x0, y1), at(x1, y1), at(x0, y1 + px(length))},
                    {at(x0, y1 + px(length)), at(x1, y1 + px(2 * length)), at(x0, y1 + px(2 * length))},
                };
                for (const TexturedTriangle& triangle : shapesOf) {
                    FlatTriangle flat;
                    toFlat(triangle, flat);
                    const std::uint32_t colour = static_cast<std::uint32_t>(random()) & 0x00ffffffu;
                    fillFlatTriangle(flat, colour, fast.view());
                    fillFlatTriangleReference(flat, colour, plain.view());
                    ASSERT_TRUE(fast == plain) << "flat, length " << length << ", column " << column;
                    fillTexturedTriangle(triangle, texture.data(), fast.view());
                    fillTexturedTriangleReference(triangle, texture.data(), plain.view());
                    ASSERT_TRUE(fast == plain) << "textured, length " << length << ", column " << column;
                }
                ++shapes;
            }
        }
    }
    EXPECT_TRUE(fast.guardsIntact());
}

// Every row of a whole-pixel rectangle is one span of its width: the fillers draw exactly it.
TEST(FillWalkTest, RectangleRowsOfEveryWidthAreDrawnExactly) {
    for (int length = 1; length <= 40; ++length) {
        for (const int column : {0, 2, kViewWidth - length}) {
            GuardedView view;
            const FlatTriangle upper = {{px(column), px(10)}, {px(column + length), px(10)}, {px(column), px(13)}};
            const FlatTriangle lower = {
                {px(column + length), px(10)}, {px(column + length), px(13)}, {px(column), px(13)}};
            fillFlatTriangle(upper, 0x00abcdef, view.view());
            fillFlatTriangle(lower, 0x00abcdef, view.view());
            std::vector<std::string> expected;
            for (int row = 10; row < 13; ++row) {
                expected.push_back(std::to_string(row) + ":" + std::to_string(column) + "-" +
                                   std::to_string(column + length - 1));
            }
            EXPECT_EQ(view.runs(), expected) << "length " << length << ", column " << column;
            EXPECT_TRUE(view.guardsIntact());
        }
    }
}

}  // namespace
