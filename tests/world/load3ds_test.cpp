// The 3DS reader: what each chunk puts where, and the files it refuses.
#include "world/load3ds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/chunk_writer.h"
#include "world/world_test_util.h"

namespace {

// Exact float comparison holds here because every value is copied through unchanged and is exactly
// representable.
void expectVec4(const Vec4& v, float x, float y, float z, float w) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

// extra holds the fourth stored value, which is the rotation angle or the roll. It stays 0 for
// position and scale keys.
void expectKey(const Key& key, std::int32_t frame, float x, float y, float z, float extra) {
    EXPECT_EQ(key.frame, frame);
    EXPECT_EQ(key.x, x);
    EXPECT_EQ(key.y, y);
    EXPECT_EQ(key.z, z);
    EXPECT_EQ(key.extra, extra);
}

// Three vertices, nine floats. Any test that needs a valid mesh for faces {0, 1, 2} uses this.
const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};

// The file nests main (0x4D4D) and editor (0x3D3D) chunks around a mesh with a vertex list and
// local axes, followed by a camera. A keyframer (0xB000) then holds a segment, an object node and
// a camera node. The vertex (1,2,3) must become (1,3,2,1), the origin (4,5,6) must become
// (4,6,5,1), and the position key (7,8,9) must become (7,9,8). Rotation and scale keys keep their
// stored order.
TEST(Load3ds, ExchangesSecondAndThirdAxesOnlyWhereTheFileIsInWorldPositions) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0x4000).str("Box").begin(0x4100);
    w.vertices({1, 2, 3});
    w.begin(0x4160);
    for (int i = 0; i < 9; ++i) w.f32(100.0f + i);  // the axes, skipped
    w.vec(4, 5, 6).end();
    w.end().end();
    // The camera holds a position, a target and two floats. The first float is read as cameraRoll
    // (0.25); the 35 is not checked here.
    w.begin(0x4000).str("Camera01").begin(0x4700).vec(1, 2, 3).vec(4, 5, 6).f32(0.25f).f32(35.0f).end().end();
    w.end();
    w.begin(0xB000).segment(0, 100);
    w.begin(0xB002).nodeHeader("Box");
    w.track(0xB020, {{0, {7, 8, 9}}});
    w.track(0xB021, {{0, {0.5f, 1, 2, 3}}});  // angle, then the axis
    w.track(0xB022, {{0, {1, 2, 3}}});
    w.end();
    w.begin(0xB003).nodeHeader("Camera01").track(0xB020, {{0, {1, 2, 3}}}).track(0xB024, {{0, {0.75f}}}).end();
    w.end().end();

    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->objectCount, 1u);
    const MeshObject& box = *world->objects[0];
    expectVec4(box.vertices[0], 1, 3, 2, 1);
    expectVec4(box.localOrigin, 4, 6, 5, 1);
    const KeyTrack& track = world->objectTracks[0];
    ASSERT_EQ(track.positionCount, 1u);
    expectKey(track.positionKeys[0], 0, 7, 9, 8, 0);
    ASSERT_EQ(track.rotationCount, 1u);
    // The angle is stored before the axis, but the key puts the axis in x, y, z and moves the
    // angle to extra.
    expectKey(track.rotationKeys[0], 0, 1, 2, 3, 0.5f);
    ASSERT_EQ(track.scaleCount, 1u);
    expectKey(track.scaleKeys[0], 0, 1, 2, 3, 0);
    // The camera chunk is held as stored; its position keys are exchanged like every other.
    EXPECT_EQ(world->cameraPosition.y, 2.0f);
    EXPECT_EQ(world->cameraTarget.z, 6.0f);
    EXPECT_EQ(world->cameraRoll, 0.25f);
    expectKey(world->cameraTrack.positionKeys[0], 0, 1, 3, 2, 0);
    ASSERT_EQ(world->cameraTrack.rollCount, 1u);
    expectKey(world->cameraTrack.rollKeys[0], 0, 0, 0, 0, 0.75f);
    // frameCount is the segment end: a segment from 0 to 100 gives 100.
    EXPECT_EQ(world->frameCount, 100u);
}

// The mesh has two vertices but gets three coordinate pairs, so the pair (9, 9) is dropped. v
// becomes 1 - v: 0.75 gives 0.25, and 0.0 gives 1.0.
TEST(Load3ds, TextureCoordinatesTurnVUpsideDownAndExtraOnesAreDropped) {
    auto world = loadOk(oneMesh("Quad", {0, 0, 0, 1, 0, 0}, {}, [](ChunkWriter& w) {
        w.texCoords({0.25f, 0.75f, 0.5f, 0.0f, 9.0f, 9.0f});
    }));
    ASSERT_TRUE(world);
    const MeshObject& quad = *world->objects[0];
    ASSERT_EQ(quad.uvs.size(), 2u);
    EXPECT_EQ(quad.uvs[0].u, 0.25f);
    EXPECT_EQ(quad.uvs[0].v, 0.25f);
    EXPECT_EQ(quad.uvs[1].u, 0.5f);
    EXPECT_EQ(quad.uvs[1].v, 1.0f);
}

// Without a 0x4140 chunk every vertex gets (0, 0), including the last one at index 2. Without any
// 0xAFFF chunk the world holds a single default material.
TEST(Load3ds, AMeshWithoutTextureCoordinatesOrMaterialGroupGetsZeroesAndMaterialZero) {
    auto world = loadOk(oneMesh("Tri", kTriangle, {0, 1, 2}, [](ChunkWriter&) {}));
    ASSERT_TRUE(world);
    const MeshObject& tri = *world->objects[0];
    EXPECT_EQ(tri.materialIndex, 0);
    EXPECT_EQ(tri.uvs[2].u, 0.0f);
    EXPECT_EQ(tri.uvs[2].v, 0.0f);
    // No materials in the file: the default one.
    ASSERT_EQ(world->materialCount, 1u);
    const Material& fallback = world->materials[0];
    EXPECT_EQ(fallback.name, "");
    EXPECT_EQ(fallback.shading, 1);
    EXPECT_EQ(fallback.hasTexture, 0);
    EXPECT_EQ(fallback.red, 255);
    EXPECT_EQ(fallback.green, 127);
    EXPECT_EQ(fallback.blue, 63);
}

struct FloatColourCase {
    float value;
    std::uint8_t expected;
};

// A float colour (0x0010) is truncated to an integer and then keeps its low eight bits: 300 gives
// 300 - 256 = 44, 256 gives 0, and -1 gives 255. -0.5 truncates to 0, and NaN and infinity also
// give 0. Green 1.0 becomes 1 and blue 99.9 becomes 99, which shows the value is truncated rather
// than scaled.
TEST(Load3ds, FloatColoursAreTruncatedAndKeepTheirLowEightBits) {
    const FloatColourCase cases[] = {
        {0.5f, 0},
        {1.0f, 1},
        {99.9f, 99},
        {300.0f, 44},
        {255.99f, 255},
        {256.0f, 0},
        {-1.0f, 255},
        {-0.5f, 0},
        {1e20f, 0},  // 1e20 is a multiple of 256
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const FloatColourCase& c : cases) {
        ChunkWriter w;
        // material("M") closes only the name chunk, so the material stays open for the colour
        // chunk that follows.
        w.begin(0x4D4D).begin(0x3D3D).begin(0xAFFF).material("M");
        w.begin(0xA020).begin(0x0010).vec(c.value, 1.0f, 99.9f).end().end();
        w.end().end().end();
        auto world = loadOk(w);
        ASSERT_TRUE(world);
        EXPECT_EQ(world->materials[0].red, c.expected) << c.value;
        EXPECT_EQ(world->materials[0].green, 1);
        EXPECT_EQ(world->materials[0].blue, 99);
    }
}

// Colour subchunks under ambient (0xA010) and specular (0xA030) leave the material untouched; only
// 0xA020 colours it. Once a light has been read, a bare colour chunk is ignored until the next
// diffuse chunk appears.
TEST(Load3ds, OnlyTheDiffuseColourColoursAMaterialAndALightMutesColoursUntilTheNextDiffuse) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0xAFFF).material("First");
    w.begin(0xA010).begin(0x0011).u8(1).u8(2).u8(3).end().end();  // ambient
    w.diffuseBytes(10, 20, 30);
    w.begin(0xA030).begin(0x0011).u8(4).u8(5).u8(6).end().end();  // specular
    w.end();
    // A light after the material: its colour chunk must not reach the material.
    w.begin(0x4000).str("Light01").begin(0x4600).vec(0, 0, 0).begin(0x0011).u8(200).u8(201).u8(202).end().end().end();
    w.begin(0xAFFF).material("Second");
    w.begin(0x0011).u8(7).u8(8).u8(9).end();  // still muted: no diffuse chunk yet
    w.diffuseBytes(40, 50, 60);               // counts again
    w.end();
    w.end().end();

    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->materialCount, 2u);
    EXPECT_EQ(world->materials[0].red, 10);
    EXPECT_EQ(world->materials[0].green, 20);
    EXPECT_EQ(world->materials[0].blue, 30);
    EXPECT_EQ(world->materials[1].red, 40);
    EXPECT_EQ(world->materials[1].green, 50);
    EXPECT_EQ(world->materials[1].blue, 60);
    // The light is no object.
    EXPECT_EQ(world->objectCount, 0u);
}

// The 0xFF terminator ends "Rock" just as 0x00 would. Shading 0x1203 keeps only its low byte,
// 0x03. A texture comes only from 0xA200; a file named under 0xA230 sets no texture.
TEST(Load3ds, MaterialsGetNamesShadingAndTextureNames) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0xAFFF).begin(0xA000).str("Rock", 0xFF).end().begin(0xA100).u16(0x1203).end();
    w.begin(0xA200).begin(0xA300).str("ROCK.TGA", 0xFF).end().end().end();
    w.begin(0xAFFF).material("Plain").begin(0xA230).begin(0xA300).str("bump.tga").end().end().end();  // a bump map
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->materialCount, 2u);
    EXPECT_EQ(world->materials[0].name, "Rock");
    EXPECT_EQ(world->materials[0].shading, 0x03);
    EXPECT_EQ(world->materials[0].hasTexture, 1);
    EXPECT_EQ(world->materials[0].textureName, "ROCK.TGA");
    EXPECT_EQ(world->materials[1].name, "Plain");
    EXPECT_EQ(world->materials[1].hasTexture, 0);
    EXPECT_EQ(world->materials[1].shading, 0);  // no shading chunk
    EXPECT_EQ(world->materials[1].red, 0);      // no diffuse chunk
}

// The materials are A=0, B=1 and C=2. Groups C and then B are listed, and the later one, B, gives
// index 1. "c" matches no name, so that object falls back to 0.
TEST(Load3ds, TheLaterMaterialGroupWinsAndAnUnknownNameGivesMaterialZero) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0xAFFF).material("A").end().begin(0xAFFF).material("B").end().begin(0xAFFF).material("C").end();
    w.begin(0x4000).str("Two").begin(0x4100).vertices(kTriangle).beginFaces({0, 1, 2});
    w.materialGroup("C", {0}).materialGroup("B", {0}).end().end().end();
    w.begin(0x4000).str("Unknown").begin(0x4100).vertices(kTriangle).beginFaces({0, 1, 2});
    w.materialGroup("c", {0}).end().end().end();  // names compare exactly
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->objects[0]->materialIndex, 1);
    EXPECT_EQ(world->objects[1]->materialIndex, 0);
}

// A name counts as a screen only if its first three characters are exactly "mmm". "mm" is too
// short, and any capital fails the test. Each object also keeps its name, its kind and a pointer
// back to its world.
TEST(Load3ds, MovieScreensAreObjectsWhoseNameBeginsWithThreeLowerCaseMs) {
    const std::pair<const char*, int> cases[] = {{"mmmScreen", 1}, {"mmm", 1}, {"mm", 0},
                                                 {"mMm", 0},       {"Mmm", 0}, {"", 0}};
    for (const auto& [name, expected] : cases) {
        auto world = loadOk(oneMesh(name, kTriangle, {0, 1, 2}, [](ChunkWriter&) {}));
        ASSERT_TRUE(world);
        EXPECT_EQ(world->objects[0]->movieScreen, expected) << name;
        EXPECT_EQ(world->objects[0]->name, name);
        EXPECT_EQ(world->objects[0]->kind, kObjectTriangleMesh);
        EXPECT_EQ(world->objects[0]->world, world.get());
    }
}

// Frame 65535 is read as a signed 16-bit value, giving -1, yet it stays first, so the keys are not
// reordered by frame. Flags 0x11 make track() write two 0.5 floats, which the loader must skip to
// reach (4,5,6).
TEST(Load3ds, KeysKeepFileOrderWithSignedFramesAndSplineParametersAreSkipped) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D).begin(0x4000).str("Obj").begin(0x4100).vertices(kTriangle).end().end().end();
    w.begin(0xB000).begin(0xB002).nodeHeader("Obj");
    // Key 1 carries tension and ease-from (flag bits 0 and 4): two floats before its position.
    w.track(0xB020, {{65535, {1, 2, 3}}, {10, {4, 5, 6}, 0x11}, {20, {7, 8, 9}}});
    w.end().end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    const KeyTrack& track = world->objectTracks[0];
    ASSERT_EQ(track.positionCount, 3u);
    expectKey(track.positionKeys[0], -1, 1, 3, 2, 0);
    expectKey(track.positionKeys[1], 10, 4, 6, 5, 0);
    expectKey(track.positionKeys[2], 20, 7, 9, 8, 0);
}

// The second node for B brings a new position track with one key at frame 7, while B's scale track
// from the first node survives. A gets no keys. "$$$DUMMY" matches no object, so its key reaches
// no track, not even the camera's.
TEST(Load3ds, ASecondNodeForAnObjectReplacesOnlyTheChannelsItSupplies) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    for (const char* name : {"A", "B"}) w.begin(0x4000).str(name).begin(0x4100).vertices(kTriangle).end().end();
    w.end();
    w.begin(0xB000);
    w.begin(0xB002).nodeHeader("B").track(0xB020, {{0, {1, 1, 1}}, {5, {2, 2, 2}}}).track(0xB022, {{0, {3, 3, 3}}});
    w.end();
    w.begin(0xB002).nodeHeader("B").track(0xB020, {{7, {9, 9, 9}}}).end();
    w.begin(0xB002).nodeHeader("$$$DUMMY").track(0xB020, {{0, {5, 5, 5}}}).end();  // names no object
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->objectTracks[0].positionCount, 0u);
    const KeyTrack& b = world->objectTracks[1];
    ASSERT_EQ(b.positionCount, 1u);
    // Checking the vector's size as well shows that the replacement does not leave the old two
    // keys behind the new count.
    ASSERT_EQ(b.positionKeys.size(), 1u);
    expectKey(b.positionKeys[0], 7, 9, 9, 9, 0);
    ASSERT_EQ(b.scaleCount, 1u);
    expectKey(b.scaleKeys[0], 0, 3, 3, 3, 0);
    EXPECT_EQ(world->cameraTrack.positionCount, 0u);
}

// No editor chunk is needed for this. A 0xB004 node fills targetTrack with its axes exchanged like
// any position key, and a 0xB005 node fills lightTrack.
TEST(Load3ds, TargetAndLightNodesFillTheirTracks) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0xB000);
    w.begin(0xB004).nodeHeader("Camera01.Target").track(0xB020, {{0, {1, 2, 3}}}).end();
    w.begin(0xB005).nodeHeader("Light01").track(0xB020, {{0, {4, 5, 6}}, {1, {7, 8, 9}}}).end();
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->targetTrack.positionCount, 1u);
    expectKey(world->targetTrack.positionKeys[0], 0, 1, 3, 2, 0);
    EXPECT_EQ(world->lightTrack.positionCount, 2u);
}

// The unknown 0x7777 chunk is skipped using its length, so the mesh "Hidden" inside it is never
// read. A zero-length header cannot be stepped past, so reading stops there and "Lost" is never
// reached.
TEST(Load3ds, UnknownChunksAreSkippedWholeAndAZeroLengthChunkEndsThePass) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    // An unknown chunk whose content looks like a mesh: skipped with everything inside it.
    w.begin(0x7777).begin(0x4000).str("Hidden").begin(0x4100).vertices(kTriangle).end().end().end();
    w.begin(0x4000).str("Seen").begin(0x4100).vertices(kTriangle).end().end();
    w.header(0x4000, 0);  // ends the pass: the next mesh is never read
    w.begin(0x4000).str("Lost").begin(0x4100).vertices(kTriangle).end().end();
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->objectCount, 1u);
    EXPECT_EQ(world->objects[0]->name, "Seen");
}

// The arrays sized from the count of two are cut back to the one mesh actually read.
TEST(Load3ds, AZeroLengthChunkInsideAMeshKeepsOnlyTheMeshesRead) {
    // The counting pass skips meshes whole and counts two; the filling pass stops inside the first.
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0x4000).str("First").begin(0x4100).vertices(kTriangle).header(0x4120, 0).end().end();
    w.begin(0x4000).str("Second").begin(0x4100).vertices(kTriangle).end().end();
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->objectCount, 1u);
    ASSERT_EQ(world->objects.size(), 1u);
    EXPECT_EQ(world->objectTracks.size(), 1u);
    EXPECT_EQ(world->polygonCapacity, 3u);
}

// The three bytes after the vertex list are too few for a 6-byte chunk header. They are skipped,
// so mesh B after them still loads.
TEST(Load3ds, AFewStrayBytesAfterTheLastSubchunkAreSkipped) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0x4000).str("A").begin(0x4100).vertices(kTriangle).u8(1).u8(2).u8(3).end().end();
    w.begin(0x4000).str("B").begin(0x4100).vertices(kTriangle).end().end();
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->objectCount, 2u);
    EXPECT_EQ(world->objects[1]->name, "B");
}

// Sizes 0 to 5 are all shorter than one 6-byte header. Each loads successfully as an empty world
// that holds only the default material.
TEST(Load3ds, TinyFilesGiveAnEmptyWorld) {
    for (std::size_t size = 0; size < 6; ++size) {
        const std::uint8_t bytes[6] = {0x4D, 0x4D, 0x10, 0, 0, 0};
        std::unique_ptr<World> world;
        const Result status = loadWorld({bytes, size}, "tiny.3ds", world);
        ASSERT_TRUE(status.ok) << status.text();
        EXPECT_EQ(world->objectCount, 0u);
        EXPECT_EQ(world->materialCount, 1u);
        EXPECT_EQ(world->polygonCapacity, 0u);
    }
}

// "NoEnd" has no terminator, so its name ends where its chunk ends and the next chunk is read
// normally. Only "Next", which has a mesh chunk, becomes an object.
TEST(Load3ds, NamesEndAtTheEndOfTheirChunk) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D).begin(0x4000).u8('N').u8('o').u8('E').u8('n').u8('d').end();
    w.begin(0x4000).str("Next").begin(0x4100).end().end();
    w.end().end();
    auto world = loadOk(w);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->objectCount, 1u);
    EXPECT_EQ(world->objects[0]->name, "Next");
}

// Each case owns a whole ChunkWriter, so every file is built when the table is.
struct MalformedCase {
    const char* what;
    ChunkWriter file;
    const char* message;  // part of the expected message
};

// The main and editor headers take bytes 0 to 11, so the first chunk written by body starts at
// offset 12. A named object "X" therefore puts its next chunk at 12 + 6 + 2 = 20.
ChunkWriter mainAndEditor(void (*body)(ChunkWriter&)) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    body(w);
    w.end().end();
    return w;
}

// Face index 3 equals the vertex count of 3, so it falls out of range. With an empty vertex list,
// even index 0 is out of range.
TEST(Load3ds, MalformedFilesAreReportedWithTheFileAndTheChunk) {
    const MalformedCase cases[] = {
        {"face index at the vertex count", oneMesh("Bad", kTriangle, {0, 1, 3}, [](ChunkWriter&) {}),
         "test.3ds: face list of object \"Bad\": face 0 uses vertex 3 but the object has 3 vertices"},
        {"faces before any vertices", oneMesh("Bad", {}, {0, 0, 0}, [](ChunkWriter&) {}), "uses vertex 0"},
        {"vertex list without a mesh",
         mainAndEditor([](ChunkWriter& w) { w.begin(0x4000).str("X").vertices(kTriangle).end(); }),
         "test.3ds: vertex list chunk (0x4110) at offset 20: no triangle mesh before it"},
        {"colour without a material",
         mainAndEditor([](ChunkWriter& w) { w.begin(0xA020).begin(0x0011).u8(1).u8(2).u8(3).end().end(); }),
         "colour (bytes) chunk (0x0011) at offset 18: no material before it"},
        {"shading without a material", mainAndEditor([](ChunkWriter& w) { w.begin(0xA100).u16(1).end(); }),
         "shading chunk (0xA100)"},
        {"map file name without a material",
         mainAndEditor([](ChunkWriter& w) { w.begin(0xA200).begin(0xA300).str("x.tga").end().end(); }),
         "map file name chunk (0xA300) at offset 18: no material before it"},
        {"mesh nested where the counting pass does not look", mainAndEditor([](ChunkWriter& w) {
             // The camera content is 8 floats, 32 bytes, and a mesh chunk follows inside the
             // camera. Only the filling pass reaches it and reports it.
             w.begin(0x4000).str("Cam").begin(0x4700).vec(0, 0, 0).vec(0, 0, 1).f32(0).f32(0);
             w.begin(0x4100).end().end().end();
         }),
         "triangle mesh chunk (0x4100)"},
        {"material nested where the counting pass does not look",
         mainAndEditor([](ChunkWriter& w) { w.begin(0xAFFF).begin(0xA020).material("Deep").end().end(); }),
         "material name chunk (0xA000)"},
        {"chunk shorter than its header", mainAndEditor([](ChunkWriter& w) { w.header(0x4000, 5); }),
         "named object chunk (0x4000) at offset 12: length 5 is shorter than its header"},
        {"chunk longer than its parent",
         mainAndEditor([](ChunkWriter& w) { w.begin(0x4000).str("A").header(0x4100, 1000).end(); }),
         "triangle mesh chunk (0x4100) at offset 20: length 1000 runs past the end of the chunk holding it"},
        {"main chunk longer than the file",
         [] {
             ChunkWriter w;
             // The header claims 64 bytes, but the file holds 6 + 4 = 10 bytes counted from offset
             // 0.
             w.header(0x4D4D, 64).u32(0);
             return w;
         }(),
         "main chunk (0x4D4D) at offset 0: length 64 runs past the end of the file (10 bytes left)"},
        {"vertex count beyond the chunk", mainAndEditor([](ChunkWriter& w) {
             // The vertex list sits at 12 + 6 + 2 ("A" and its terminator) + 6 = 26. 1000 vertices
             // at 12 bytes each need 12000 bytes, but only one vector of 12 bytes follows.
             w.begin(0x4000).str("A").begin(0x4100).begin(0x4110).u16(1000).vec(1, 2, 3).end().end().end();
         }),
         "vertex list chunk (0x4110) at offset 26: 1000 vertices need 12000 bytes, the chunk holds 12"},
        {"face count beyond the chunk", mainAndEditor([](ChunkWriter& w) {
             // Each face is four u16 values, 8 bytes, so 65535 faces need 524280 bytes.
             w.begin(0x4000).str("A").begin(0x4100).begin(0x4120).u16(65535).end().end().end();
         }),
         "65535 faces need 524280 bytes, the chunk holds 0"},
        {"key count beyond the chunk",
         [] {
             ChunkWriter w;
             w.begin(0x4D4D).begin(0xB000).begin(0xB003).nodeHeader("Cam");
             // The header announces 2 keys. One key is written: frame, u32(0) standing for the two
             // u16 fields, and a position. The second key is missing.
             w.begin(0xB020).u16(0).u32(0).u32(0).u16(2).u16(0).u16(0).u32(0).vec(1, 2, 3).end();
             w.end().end().end();
             return w;
         }(),
         "position track chunk (0xB020)"},
        {"camera chunk too short",
         mainAndEditor([](ChunkWriter& w) { w.begin(0x4000).str("C").begin(0x4700).vec(1, 2, 3).end().end(); }),
         "camera chunk (0x4700) at offset 20: its content runs past the end of the chunk"},
        {"segment too short",
         [] {
             ChunkWriter w;
             // A segment needs two u32 values; only one is given.
             w.begin(0x4D4D).begin(0xB000).begin(0xB008).u32(0).end().end().end();
             return w;
         }(),
         "segment chunk (0xB008)"},
    };
    // Every message must contain its case's fragment and begin with the file name.
    for (const MalformedCase& c : cases) {
        const std::string message = loadError(c.file);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(message.rfind("test.3ds: ", 0), 0u) << c.what << ": " << message;
    }
}

// Each empty mesh chunk is 6 bytes and the first starts at offset 12, so the 65536th starts at 12
// + 65535 × 6 = 393222.
TEST(Load3ds, CountsAreCappedBeforeTheyBecomeObjects) {
    // An empty mesh chunk costs the file 6 bytes and the world a whole object.
    ChunkWriter meshes;
    meshes.begin(0x4D4D).begin(0x3D3D);
    for (int i = 0; i < 65536; ++i) meshes.begin(0x4100).end();
    meshes.end().end();
    EXPECT_NE(loadError(meshes).find("triangle mesh chunk (0x4100) at offset 393222: more than 65535 meshes"),
              std::string::npos);
    ChunkWriter materials;
    materials.begin(0x4D4D).begin(0x3D3D).begin(0xAFFF);
    for (int i = 0; i < 65536; ++i) materials.begin(0xA000).end();
    materials.end().end().end();
    EXPECT_NE(loadError(materials).find("more than 65535 materials"), std::string::npos);
}

// A file that cannot be opened leaves world null, and the message begins with the path.
TEST(Load3ds, AFileThatCannotBeReadIsReportedByName) {
    std::unique_ptr<World> world;
    const Result status = loadWorld("/nonexistent/creds.3ds", world);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(status.text().rfind("/nonexistent/creds.3ds: cannot open", 0), 0u) << status.text();
}

// Each case drops one thing from a full scene (camera node, target node, a nonzero segment end, or
// the object's keys) and expects exactly the message naming it.
TEST(CheckRenderable, NamesWhatRenderingWouldMiss) {
    const auto scene = [](bool camera, bool target, std::uint32_t end, bool objectKeys) {
        ChunkWriter w;
        w.begin(0x4D4D).begin(0x3D3D).begin(0x4000).str("Obj").begin(0x4100).vertices(kTriangle).end().end().end();
        w.begin(0xB000).segment(0, end);
        if (camera) w.begin(0xB003).nodeHeader("Cam").track(0xB020, {{0, {0, 0, 0}}}).end();
        if (target) w.begin(0xB004).nodeHeader("Cam.Target").track(0xB020, {{0, {0, 0, 1}}}).end();
        if (objectKeys) w.begin(0xB002).nodeHeader("Obj").track(0xB020, {{0, {0, 0, 5}}}).end();
        w.end().end();
        return w;
    };
    const struct {
        ChunkWriter file;
        const char* message;
    } cases[] = {
        {scene(true, true, 100, true), ""},
        {scene(false, true, 100, true), "scene.3ds: camera has no position track"},
        {scene(true, false, 100, true), "scene.3ds: camera target has no position track"},
        {scene(true, true, 0, true), "scene.3ds: keyframer segment end is 0"},
        {scene(true, true, 100, false), "scene.3ds: object \"Obj\" has no position track"},
    };
    for (const auto& c : cases) {
        auto world = loadOk(c.file);
        ASSERT_TRUE(world);
        const Result status = checkRenderable(*world, "scene.3ds");
        // Rendering succeeds exactly when no message is expected.
        EXPECT_EQ(status.ok, c.message[0] == '\0');
        EXPECT_EQ(status.text(), c.message);
    }
}

}  // namespace
