// The fast geometry paths against the plain ones: every record byte, the sort order and the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pipeline/build.h"
#include "pipeline/camera.h"
#include "pipeline/sort.h"
#include "tests/pipeline/world_builder.h"
#include "world/load3ds.h"

namespace {

using pipelinetest::TestMesh;

// Float bits that stress the double arithmetic: zeros of both signs, infinities, NaN, subnormals,
// huge and tiny values, and ordinary ones.
float wildFloat(std::mt19937& random) {
    switch (random() % 12) {
        case 0:
            return std::numeric_limits<float>::infinity();
        case 1:
            return -std::numeric_limits<float>::infinity();
        case 2:
            return std::numeric_limits<float>::quiet_NaN();
        case 3:
            return -0.0f;
        case 4:
            return std::numeric_limits<float>::denorm_min() * static_cast<float>(random() % 1000);
        case 5:
            return std::uniform_real_distribution<float>(-1e38f, 1e38f)(random);
        case 6:
            return std::uniform_real_distribution<float>(-1e-30f, 1e-30f)(random);
        default:
            return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(random);
    }
}

// Every result bit for bit, except which NaN a NaN result is: when two NaNs meet, x86 passes on the
// one in the operand slot the compiler happened to pick, and C++ leaves it open. Nothing downstream
// reads NaN bits (every conversion and comparison treats all NaNs alike), so records cannot differ.
TEST(FastGeometry, TransformPointsFastGivesThePlainBits) {
    std::mt19937 random(1994);
    for (int round = 0; round < 200; ++round) {
        Matrix4 m;
        for (float& e : m.m) e = round % 2 ? wildFloat(random) : std::uniform_real_distribution<float>(-2, 2)(random);
        const Vec3 origin{wildFloat(random), wildFloat(random), wildFloat(random)};
        std::vector<Vec4> in(67);
        for (Vec4& p : in)
            p = {wildFloat(random), wildFloat(random), wildFloat(random), random() % 2 ? 1.0f : wildFloat(random)};
        std::vector<Vec4> plain(in.size()), fast(in.size());
        transformPoints(m, in.data(), plain.data(), origin, static_cast<std::uint32_t>(in.size()));
        transformPointsFast(m, in.data(), fast.data(), origin, static_cast<std::uint32_t>(in.size()));
        for (std::size_t i = 0; i < in.size(); ++i) {
            const float expected[4] = {plain[i].x, plain[i].y, plain[i].z, plain[i].w};
            const float actual[4] = {fast[i].x, fast[i].y, fast[i].z, fast[i].w};
            for (int k = 0; k < 4; ++k) {
                if (std::isnan(expected[k])) {
                    ASSERT_TRUE(std::isnan(actual[k])) << "round " << round << ", point " << i << ", row " << k;
                } else {
                    ASSERT_EQ(std::memcmp(&expected[k], &actual[k], sizeof(float)), 0)
                        << "round " << round << ", point " << i << ", row " << k;
                }
            }
        }
    }
}

TEST(FastGeometry, MatMultiplyFastGivesThePlainBits) {
    std::mt19937 random(1986);
    for (int round = 0; round < 2000; ++round) {
        Matrix4 a, b;
        for (float& e : a.m) e = round % 2 ? wildFloat(random) : std::uniform_real_distribution<float>(-2, 2)(random);
        for (float& e : b.m)
            e = round % 3 ? wildFloat(random) : std::uniform_real_distribution<float>(-900, 900)(random);
        Matrix4 plain, fast;
        matMultiply(a, b, plain);
        matMultiplyFast(a, b, fast);
        for (int k = 0; k < 16; ++k) {
            if (std::isnan(plain.m[k])) {
                ASSERT_TRUE(std::isnan(fast.m[k])) << "round " << round << ", element " << k;
            } else {
                ASSERT_EQ(std::memcmp(&plain.m[k], &fast.m[k], sizeof(float)), 0)
                    << "round " << round << ", element " << k;
            }
        }
    }
}

TEST(FastGeometry, ClassifyBoxFastGivesThePlainOutcodes) {
    std::mt19937 random(486);
    World world(0);
    MeshObject object;
    for (int round = 0; round < 2000; ++round) {
        // Ordinary boxes about the view, and boxes with wild corners.
        std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
        for (Vec4& corner : object.transformedBox) {
            corner = round % 4 == 3 ? Vec4{wildFloat(random), wildFloat(random), wildFloat(random), 1.0f}
                                    : Vec4{spread(random), spread(random), spread(random) + 150.0f, 1.0f};
        }
        world.frustum.classifyBox(object.transformedBox, object.cornerOutcodes);
        const std::array<std::uint8_t, 8> plain = object.cornerOutcodes;
        object.cornerOutcodes.fill(0xee);
        world.frustum.classifyBoxFast(object.transformedBox, object.cornerOutcodes);
        ASSERT_EQ(object.cornerOutcodes, plain) << "round " << round;
    }
}

TEST(FastGeometry, RadixSortKeysFastGivesThePlainOrders) {
    std::mt19937 random(65535);
    for (const std::uint32_t count : {0u, 1u, 63u, 64u, 65u, 67u, 719u, 4097u, 65536u}) {
        // Narrow and wide depth spreads: a few high digits, or all of them.
        for (const std::uint32_t spread : {3u, 900u, 65536u}) {
            std::vector<std::uint32_t> keys(count);
            for (std::uint32_t i = 0; i < count; ++i)
                keys[i] = static_cast<std::uint32_t>(random() % spread) + (i << 16);
            std::vector<std::uint32_t> plainKeys = keys, fastKeys = keys;
            std::vector<std::uint32_t> plainOut(count, 1u), fastOut(count, 2u);
            radixSortKeys(plainKeys.data(), plainOut.data(), count);
            radixSortKeysFast(fastKeys.data(), fastOut.data(), count);
            EXPECT_EQ(fastOut, plainOut) << count << " keys, spread " << spread;
            EXPECT_EQ(fastKeys, plainKeys) << count << " keys, spread " << spread;
        }
    }
}

// One frame's output of a world in either mode: the whole record buffer (slots past the frame's
// records included, so a field written by one path only shows), the sort output and the view.
struct FrameOutput {
    std::vector<unsigned char> records;
    std::vector<std::uint32_t> sorted;
    std::vector<std::uint32_t> view;
    // Every object's camera-space box and vertices, outcodes and projections, NaN made one value
    // (which NaN a NaN result is, is not pinned; see above).
    std::vector<std::uint32_t> geometry;
};

void appendFloats(std::vector<std::uint32_t>& to, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        to.push_back(std::isnan(values[i]) ? 0x7fc00000u : bits);
    }
}

FrameOutput renderFrame(World& world, float time, bool reference) {
    std::memset(static_cast<void*>(world.polygons.data()), 0xa5, world.polygons.size() * sizeof(PolygonRecord));
    std::fill(world.sortedIndices.begin(), world.sortedIndices.end(), 0xdeadbeefu);
    FrameOutput frame;
    frame.view.assign(kViewPixels, 0x00123456u);
    useReferenceGeometry(reference);
    world.render(frame.view.data(), time);
    useReferenceGeometry(false);
    const auto* bytes = reinterpret_cast<const unsigned char*>(world.polygons.data());
    frame.records.assign(bytes, bytes + world.polygons.size() * sizeof(PolygonRecord));
    frame.sorted = world.sortedIndices;
    for (const auto& object : world.objects) {
        appendFloats(frame.geometry, &object->transformedBox[0].x, 8 * 4);
        for (std::uint8_t code : object->cornerOutcodes) frame.geometry.push_back(code);
        appendFloats(frame.geometry, reinterpret_cast<const float*>(object->transformedVertices.data()),
                     4 * object->transformedVertices.size());
        appendFloats(frame.geometry, reinterpret_cast<const float*>(object->projectedVertices.data()),
                     3 * object->projectedVertices.size());
    }
    return frame;
}

// Returns how many of the frames at the given times differ in any byte between the plain paths and the
// fast ones, these in their vector forms (where the processor has them) and in their scalar forms.
int differingFrames(World& world, const std::vector<float>& times) {
    int differing = 0;
    for (float time : times) {
        const FrameOutput plain = renderFrame(world, time, true);
        for (const bool vector : {true, false}) {
            allowVectorGeometry(vector);
            const FrameOutput fast = renderFrame(world, time, false);
            allowVectorGeometry(true);
            const bool same = plain.records == fast.records && plain.sorted == fast.sorted && plain.view == fast.view &&
                              plain.geometry == fast.geometry;
            if (!same && differing++ < 3) {
                ADD_FAILURE() << "time " << time << (vector ? ", vector" : ", scalar") << ": records "
                              << (plain.records == fast.records) << ", order " << (plain.sorted == fast.sorted)
                              << ", pixels " << (plain.view == fast.view) << ", geometry "
                              << (plain.geometry == fast.geometry);
            }
        }
    }
    return differing;
}

// The data pack's flight with its textured materials bound to a stand-in texture, so both the flat
// and the textured records (with their u, v) are compared.
TEST(FastGeometry, DataPackFlightGivesThePlainRecordsOrderAndPixels) {
    std::unique_ptr<World> world;
    const std::string path = std::string(ZEMRIK_DATA_DIR) + "/creds.3ds";
    const Result status = loadWorld(path, world);
    ASSERT_TRUE(status.ok) << status.text();
    std::vector<std::uint32_t> texels(kTextureTexels);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffffu;
    for (Material& material : world->materials) {
        if (material.hasTexture != 0) material.texturePixels = texels.data();
    }
    std::vector<float> times;
    for (float time = 0.0f; time < 16.0f; time += 0.23f) times.push_back(time);
    EXPECT_EQ(differingFrames(*world, times), 0);
}

// Random meshes of shared vertices around the eye: most boxes cross planes, vertices lie behind the
// eye, on planes and far away, with flat, textured and movie materials.
TestMesh randomMesh(std::mt19937& random, int index, bool wild) {
    TestMesh mesh;
    mesh.name = index % 5 == 4 ? "mmm" + std::to_string(index) : "mesh" + std::to_string(index);
    mesh.material = static_cast<std::int32_t>(random() % 3);
    const int vertexCount = 3 + static_cast<int>(random() % 40);
    // One mesh in eight lies far off and wide, so that depths pass 2^31 and 2^32 on both sides of planes.
    const bool far = random() % 8 == 0;
    const float depth = far ? std::uniform_real_distribution<float>(1e9f, 1e10f)(random)
                            : std::uniform_real_distribution<float>(-50, 400)(random);
    const float spread = far ? depth * 0.7f : std::uniform_real_distribution<float>(1.0f, 200.0f)(random);
    std::uniform_real_distribution<float> coordinate(-spread, spread);
    for (int v = 0; v < vertexCount; ++v) {
        Vec3 p{coordinate(random), coordinate(random), coordinate(random)};
        if (wild && random() % 10 == 0) p.x = wildFloat(random);
        if (wild && random() % 10 == 0) p.z = wildFloat(random);
        mesh.vertices.push_back(p);
        mesh.uvs.push_back({std::uniform_real_distribution<float>(-0.5f, 1.5f)(random),
                            wild && random() % 10 == 0 ? wildFloat(random) : 0.25f});
    }
    const int faceCount = 1 + static_cast<int>(random() % 60);
    for (int f = 0; f < faceCount; ++f) {
        mesh.faces.push_back({static_cast<std::int32_t>(random() % vertexCount),
                              static_cast<std::int32_t>(random() % vertexCount),
                              static_cast<std::int32_t>(random() % vertexCount)});
    }
    mesh.position = {coordinate(random), coordinate(random), depth};
    return mesh;
}

TEST(FastGeometry, RandomScenesGiveThePlainRecordsOrderAndPixels) {
    std::mt19937 random(2026);
    std::vector<std::uint32_t> texels(kTextureTexels, 0x00808080u);
    for (int scene = 0; scene < 60; ++scene) {
        const bool wild = scene % 3 == 2;
        std::vector<TestMesh> meshes;
        const int objects = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < objects; ++k) meshes.push_back(randomMesh(random, k, wild));
        auto world = pipelinetest::makeWorld(
            meshes,
            {pipelinetest::flatMaterial(200, 100, 50), pipelinetest::texturedMaterial(texels.data()),
             pipelinetest::flatMaterial(9, 250, 77)},
            {0, 0, 0}, {std::uniform_real_distribution<float>(-5, 5)(random), 0, 10},
            std::uniform_real_distribution<float>(-0.5f, 0.5f)(random));
        EXPECT_EQ(differingFrames(*world, {0.0f}), 0) << "scene " << scene;
    }
}

}  // namespace

namespace {

// Every object built under lights of any length and direction, NaN and infinities included: the
// flat colours (and everything else) as the plain path gives them.
TEST(FastGeometry, AnyLightGivesThePlainColours) {
    std::mt19937 random(1066);
    for (int scene = 0; scene < 20; ++scene) {
        std::vector<TestMesh> meshes;
        for (int k = 0; k < 6; ++k) meshes.push_back(randomMesh(random, k, scene % 2 == 1));
        auto world = pipelinetest::makeWorld(
            meshes, {pipelinetest::flatMaterial(255, 254, 1), pipelinetest::flatMaterial(128, 7, 33)}, {0, 0, 0},
            {0, 0, 10});
        std::vector<std::uint32_t> view(kViewPixels);
        world->render(view.data(), 0.0f);
        for (int light = 0; light < 20; ++light) {
            const float length = light < 10 ? 1.0f : std::uniform_real_distribution<float>(0.0f, 1e9f)(random);
            const Vec3 direction{wildFloat(random) * length, wildFloat(random) * length, wildFloat(random) * length};
            // Fast in vector form, fast in scalar form, plain.
            std::vector<unsigned char> built[3];
            for (int mode = 0; mode < 3; ++mode) {
                std::memset(static_cast<void*>(world->polygons.data()), 0x3c,
                            world->polygons.size() * sizeof(PolygonRecord));
                useReferenceGeometry(mode == 2);
                allowVectorGeometry(mode == 0);
                std::uint32_t total = 0;
                for (const auto& object : world->objects) {
                    total += object->buildPolygons(direction, world->polygons.data() + total, world->materials.data());
                }
                useReferenceGeometry(false);
                allowVectorGeometry(true);
                const auto* bytes = reinterpret_cast<const unsigned char*>(world->polygons.data());
                built[mode].assign(bytes, bytes + world->polygons.size() * sizeof(PolygonRecord));
            }
            ASSERT_TRUE(built[0] == built[2] && built[1] == built[2])
                << "scene " << scene << ", light " << light << " (" << direction.x << ", " << direction.y << ", "
                << direction.z << ")";
        }
    }
}

}  // namespace
