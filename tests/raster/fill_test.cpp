// Which pixels the fillers write: coverage of the walk, the fan, the dispatch by type, drawing order,
// the texel index, and the guards that keep malformed records inside the view.
#include "raster/fill.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "raster/walk.h"
#include "tests/raster/view_fixture.h"
#include "tests/scenes/allocation_counter.h"

namespace {

using Runs = std::vector<std::string>;

struct Point {
    double x, y;
};

Runs flatRuns(Point a, Point b, Point c) {
    GuardedView view;
    const FlatTriangle triangle = {{px(a.x), px(a.y)}, {px(b.x), px(b.y)}, {px(c.x), px(c.y)}};
    fillFlatTriangle(triangle, 0x00123456, view.view());
    EXPECT_TRUE(view.guardsIntact());
    return view.runs();
}

// A texture whose texel at index i holds i (and a marker in the fourth byte).
std::vector<std::uint32_t> indexTexture() {
    std::vector<std::uint32_t> texture(kTextureTexels);
    for (int i = 0; i < kTextureTexels; ++i) texture[i] = 0xab000000u | static_cast<std::uint32_t>(i);
    return texture;
}

PolygonRecord flatRecord(std::initializer_list<Point> corners, std::uint32_t colour) {
    PolygonRecord record{};
    record.type = kPolygonFlat;
    record.colour = colour;
    for (const Point& p : corners) {
        record.vertices[record.vertexCount++] = {px(p.x), px(p.y), 0, 0, 0};
    }
    return record;
}

void drawOne(const PolygonRecord& record, ViewBuffer view) {
    const std::uint32_t key = 0;
    drawPolygonList(&key, &record, view, 1, sizeof(PolygonRecord));
}

TEST(FillCoverageTest, TriangleCasesOfTheWalk) {
    struct Case {
        const char* name;
        Point a, b, c;
        Runs expected;
    };
    const double lowered = 2 + 1.0 / 65536;
    const Case cases[] = {
        {"upper-left half of the 4x4 block", {0, 0}, {4, 0}, {0, 4}, {"0:0-3", "1:0-2", "2:0-1", "3:0-0"}},
        {"lower-right half of the 4x4 block", {4, 0}, {4, 4}, {0, 4}, {"1:3-3", "2:2-3", "3:1-3"}},
        {"flat top: the chain starts on its second segment", {0, 0}, {4, 0}, {2, 2}, {"0:0-3", "1:1-2"}},
        {"top edge on a row is drawn, bottom vertex on a row is not",
         {0, 2},
         {4, 2},
         {0, 5},
         {"2:0-3", "3:0-2", "4:0-1"}},
        {"top edge lowered by 1/65536", {0, lowered}, {4, lowered}, {0, 5}, {"3:0-2", "4:0-1"}},
        {"sliver between two rows", {0, 0.25}, {4, 0.5}, {2, 0.75}, {}},
        {"zero height", {0, 7}, {9, 7}, {5, 7}, {}},
        {"collinear with an exact middle width", {0, 0}, {2, 2}, {4, 4}, {}},
        // The middle width comes out as 1/65536 instead of 0: the walk draws one pixel.
        {"collinear with a truncated middle ratio", {3, 0}, {2, 3}, {0, 9}, {"3:2-2"}},
        {"vertex order does not matter", {0, 4}, {0, 0}, {4, 0}, {"0:0-3", "1:0-2", "2:0-1", "3:0-0"}},
        {"a vertex just below 0 acts as 0",
         {-1.0 / 65536, -1.0 / 65536},
         {4, 0},
         {0, 4},
         {"0:0-3", "1:0-2", "2:0-1", "3:0-0"}},
        {"the view's right and bottom edges",
         {636, 356},
         {640, 356},
         {640, 360},
         {"356:636-639", "357:637-639", "358:638-639", "359:639-639"}},
    };
    for (const Case& c : cases) EXPECT_EQ(flatRuns(c.a, c.b, c.c), c.expected) << c.name;
}

TEST(FillCoverageTest, TheTwoHalvesOfABlockNeitherOverlapNorLeaveAGap) {
    GuardedView view;
    const FlatTriangle upper = {{px(0), px(0)}, {px(4), px(0)}, {px(0), px(4)}};
    const FlatTriangle lower = {{px(4), px(0)}, {px(4), px(4)}, {px(0), px(4)}};
    // Draw with a read-modify-write stand-in: count how often each pixel is written.
    std::vector<int> writes(kViewPixels, 0);
    auto count = [&](std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16*, const Fixed16*) {
        for (std::int32_t x = xl; x < xr; ++x) ++writes[row * kViewWidth + x];
    };
    walkTriangle<WalkBounds::kClampToView>(upper, count);
    walkTriangle<WalkBounds::kClampToView>(lower, count);
    for (int r = 0; r < kViewHeight; ++r) {
        for (int c = 0; c < kViewWidth; ++c) {
            EXPECT_EQ(writes[r * kViewWidth + c], (r < 4 && c < 4) ? 1 : 0) << c << ", " << r;
        }
    }
    fillFlatTriangle(upper, 1, view.view());
    fillFlatTriangle(lower, 2, view.view());
    EXPECT_EQ(view.countDrawn(), 16);
}

// The walk's slope for a segment one row tall over a tiny height does not fit 32 bits: (500 << 16)
// over 1/512 pixel. Wrapped, it threw row 186 out to column 65529; that row is now interpolated
// directly and reaches the true edge at x = 250.
TEST(FillCoverageTest, SteepSegmentAcrossOneRowHitsItsTrueEdge) {
    const FlatTriangle triangle = {{0, px(186) - 64}, {px(500), px(186) + 64}, {0, px(200)}};
    std::vector<std::string> spans;
    auto record = [&](std::int32_t row, std::int32_t xl, std::int32_t xr, const Fixed16*, const Fixed16*) {
        spans.push_back(std::to_string(row) + ":" + std::to_string(xl) + "-" + std::to_string(xr - 1));
    };
    walkTriangle<WalkBounds::kUnclamped>(triangle, record);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front(), "186:0-249");
    EXPECT_EQ(spans.size(), 14u);

    GuardedView view;
    fillFlatTriangle(triangle, 7, view.view());
    EXPECT_TRUE(view.guardsIntact());
    EXPECT_EQ(view.runs().front(), "186:0-249");

    // Mirrored, the steep segment is on the left side, where u rides along it: u equals x there and
    // grows one texel per pixel, so every pixel of row 186 reads the texel of its own column.
    const std::vector<std::uint32_t> texture = indexTexture();
    const TexturedTriangle mirrored = {
        {px(500), px(186) - 64, px(500), 0}, {0, px(186) + 64, 0, 0}, {px(500), px(200), px(500), 0}};
    GuardedView texturedView;
    fillTexturedTriangle(mirrored, texture.data(), texturedView.view());
    EXPECT_TRUE(texturedView.guardsIntact());
    EXPECT_EQ(texturedView.runs().front(), "186:250-499");
    for (int c = 250; c < 500; ++c) {
        ASSERT_EQ(texturedView.at(c, 186), 0xab000000u | static_cast<std::uint32_t>(c)) << c;
    }
}

TEST(FillFanTest, FiveVerticesDrawTheFanInOrder) {
    // A convex pentagon: the record covers exactly the union of its three fan triangles.
    const Point corners[5] = {{10, 10}, {40, 5}, {60, 30}, {35, 55}, {5, 40}};
    PolygonRecord record = flatRecord({corners[0], corners[1], corners[2], corners[3], corners[4]}, 0x00ff0000);
    GuardedView whole;
    drawOne(record, whole.view());
    GuardedView pieces;
    for (int k = 1; k <= 3; ++k) {
        const FlatTriangle triangle = {{px(corners[0].x), px(corners[0].y)},
                                       {px(corners[k].x), px(corners[k].y)},
                                       {px(corners[k + 1].x), px(corners[k + 1].y)}};
        fillFlatTriangle(triangle, 0x00ff0000, pieces.view());
    }
    EXPECT_TRUE(whole == pieces);
    EXPECT_GT(whole.countDrawn(), 1000);

    // Order: the three fan triangles cover the same pixels here, each with its own texels, so the
    // last one drawn, (0, 3, 4), is what remains.
    const std::vector<std::uint32_t> texture = indexTexture();
    PolygonRecord textured{};
    textured.type = kPolygonTextured;
    textured.texture = texture.data();
    textured.vertexCount = 5;
    const ScreenVertex origin{px(0), px(0), 0, px(0), px(10)};
    const ScreenVertex right{px(8), px(0), 0, 0, px(10)};
    const ScreenVertex down{px(0), px(8), 0, 0, px(10)};
    textured.vertices[0] = origin;
    textured.vertices[1] = right;
    textured.vertices[2] = down;
    textured.vertices[3] = {px(8), px(0), 0, px(100), px(20)};
    textured.vertices[4] = {px(0), px(8), 0, px(100), px(20)};
    GuardedView fan;
    drawOne(textured, fan.view());
    for (int k = 1; k <= 3; ++k) {
        const ScreenVertex& p = textured.vertices[k];
        const ScreenVertex& q = textured.vertices[k + 1];
        const TexturedTriangle triangle = {
            {origin.x, origin.y, origin.u, origin.v}, {p.x, p.y, p.u, p.v}, {q.x, q.y, q.u, q.v}};
        GuardedView alone;
        fillTexturedTriangle(triangle, texture.data(), alone.view());
        EXPECT_EQ(fan == alone, k == 3) << "triangle (0, " << k << ", " << k + 1 << ")";
    }
}

TEST(FillDispatchTest, OnlyFlatAndTexturedTypesWithEnoughVerticesDraw) {
    const std::vector<std::uint32_t> texture = indexTexture();
    struct Case {
        std::int32_t type;
        std::int32_t vertexCount;
        bool withTexture;
        bool draws;
    };
    const Case cases[] = {
        {kPolygonFlat, 3, false, true},
        {kPolygonTextured, 3, true, true},
        {kPolygonTextured, 3, false, false},
        {kPolygonMovie, 3, true, false},
        {0, 3, true, false},
        {8, 3, true, false},
        {-1, 3, true, false},
        {1000, 3, true, false},
        {INT32_MIN, 3, true, false},
        {kPolygonFlat, 2, false, false},
        {kPolygonFlat, 0, false, false},
        {kPolygonFlat, -3, false, false},
        {kPolygonFlat, 9, false, false},
        {kPolygonFlat, 8, false, true},
        {kPolygonTextured, 2, true, false},
        {kPolygonTextured, 9, true, false},
    };
    for (const Case& c : cases) {
        PolygonRecord record = flatRecord({{10, 10}, {50, 10}, {10, 50}}, 0x00abcdef);
        for (int i = 3; i < kMaxPolygonVertices; ++i) record.vertices[i] = record.vertices[2];
        record.type = c.type;
        record.vertexCount = c.vertexCount;
        record.texture = c.withTexture ? texture.data() : nullptr;
        GuardedView view;
        drawOne(record, view.view());
        EXPECT_EQ(view.countDrawn() > 0, c.draws) << "type " << c.type << ", " << c.vertexCount << " vertices";
        EXPECT_TRUE(view.guardsIntact());
    }
}

TEST(FillDispatchTest, SlotTableHoldsTheTwoFillers) {
    for (int type = 0; type < kPolygonFillerSlots; ++type) {
        EXPECT_EQ(polygonFillers[type] != nullptr, type == kPolygonFlat || type == kPolygonTextured) << type;
    }
}

TEST(FillOrderTest, DrawingAllocatesNothing) {
    const std::vector<std::uint32_t> texture = indexTexture();
    PolygonRecord records[2] = {flatRecord({{10, 10}, {300, 20}, {40, 200}, {5, 100}}, 0x00102030),
                                flatRecord({{100, 10}, {400, 20}, {140, 300}}, 0)};
    records[1].type = kPolygonTextured;
    records[1].texture = texture.data();
    const std::uint32_t keys[2] = {0u << 16, 1u << 16};
    GuardedView view;
    const AllocationCounter counter;
    drawPolygonList(keys, records, view.view(), 2, sizeof(PolygonRecord));
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(view.countDrawn(), 1000);
}

TEST(FillOrderTest, EmptyListDrawsNothing) {
    GuardedView view;
    drawPolygonList(nullptr, nullptr, view.view(), 0, sizeof(PolygonRecord));
    EXPECT_EQ(view.countDrawn(), 0);
}

TEST(FillOrderTest, FirstKeyOfTheAscendingOrderEndsOnTop) {
    // Records laid out with a wider stride than one record, to show the stride is honoured.
    struct Padded {
        PolygonRecord record;
        std::uint8_t padding[40];
    };
    Padded records[3] = {};
    records[0].record = flatRecord({{0, 0}, {20, 0}, {0, 20}}, 0x00000001);
    records[1].record = flatRecord({{0, 0}, {20, 0}, {0, 20}}, 0x00000002);
    records[2].record = flatRecord({{0, 0}, {20, 0}, {0, 20}}, 0x00000003);
    // Nearest first: record 2, then 0, then 1. The depth in the low 16 bits is not read.
    const std::uint32_t keys[3] = {(2u << 16) | 0xffff, (0u << 16) | 5, (1u << 16) | 7};
    GuardedView view;
    drawPolygonList(keys, &records[0].record, view.view(), 3, sizeof(Padded));
    EXPECT_EQ(view.at(1, 1), 0x00000003u);
    EXPECT_EQ(view.countDrawn(), 210);

    drawPolygonList(keys, &records[0].record, view.view(), 2, sizeof(Padded));
    EXPECT_EQ(view.at(1, 1), 0x00000003u);
    drawPolygonList(keys + 1, &records[0].record, view.view(), 2, sizeof(Padded));
    EXPECT_EQ(view.at(1, 1), 0x00000001u);
}

TEST(FillTextureTest, TexelIndexWrapsOverTheWholeTexture) {
    struct Case {
        double u, v;
        int row, column;
    };
    const Case cases[] = {
        {255.75, 3, 3, 255},       {256, 3, 4, 0},        {0, 256, 0, 0},   {-0.5, 3, 2, 255}, {-0.5, 0, 255, 255},
        {0, -1.0 / 65536, 255, 0}, {17.99, 42.5, 42, 17}, {511, 0, 1, 255},
    };
    const std::vector<std::uint32_t> texture = indexTexture();
    for (const Case& c : cases) {
        const std::uint32_t expected = static_cast<std::uint32_t>(c.row * kTextureSize + c.column);
        EXPECT_EQ(texelIndex(px(c.u), px(c.v)), expected) << c.u << ", " << c.v;
        // Three corners with the same u and v: the triangle is filled with that one texel.
        const TexturedTriangle triangle = {
            {px(5), px(5), px(c.u), px(c.v)}, {px(30), px(8), px(c.u), px(c.v)}, {px(12), px(25), px(c.u), px(c.v)}};
        GuardedView view;
        fillTexturedTriangle(triangle, texture.data(), view.view());
        EXPECT_GT(view.countDrawn(), 100);
        for (int i = 0; i < kViewPixels; ++i) {
            const std::uint32_t pixel = view.view()[i];
            if (pixel != GuardedView::kBackground) {
                ASSERT_EQ(pixel, 0xab000000u | expected) << c.u << ", " << c.v;
            }
        }
    }
}

TEST(FillTextureTest, TexelsFollowUAlongASpanAndIgnoreTheColour) {
    const std::vector<std::uint32_t> texture = indexTexture();
    PolygonRecord record{};
    record.type = kPolygonTextured;
    record.texture = texture.data();
    record.colour = 0x00ffffff;
    record.vertexCount = 3;
    // u runs with x at one texel per pixel, v with y: pixel (c, r) reads texel (c, r).
    record.vertices[0] = {px(0), px(0), 0, px(0), px(0)};
    record.vertices[1] = {px(64), px(0), 0, px(64), px(0)};
    record.vertices[2] = {px(0), px(64), 0, px(0), px(64)};
    GuardedView view;
    drawOne(record, view.view());
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c + r < 64; ++c) {
            // The fourth byte of the texel reaches the pixel; the record's colour plays no part.
            ASSERT_EQ(view.at(c, r), 0xab000000u | static_cast<std::uint32_t>(r * 256 + c)) << c << ", " << r;
        }
    }
    EXPECT_EQ(view.countDrawn(), 64 * 65 / 2);
}

}  // namespace
