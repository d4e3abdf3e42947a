// The reader survives any bytes: every truncation and thousands of mutations of a valid file
// either load into a consistent world or are reported, naming the file.
#include <gtest/gtest.h>

#include <random>

#include "base/printable.h"
#include "world/chunk_writer.h"
#include "world/load3ds.h"

namespace {

// One of each chunk the reader handles.
ChunkWriter richScene() {
    // The scene holds two materials, two mesh objects (one named "mmmScreen"), a light and a
    // camera, then a keyframe section with nodes for Box, Cam, Cam.Target and Light, so a single
    // file reaches every reading path that the mutation tests below disturb.
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x0002).u32(3).end().begin(0x3D3D);
    w.begin(0xAFFF).material("Tex").diffuseBytes(1, 2, 3).begin(0xA100).u16(3).end().textureMap("t.tga").end();
    w.begin(0xAFFF).material("Flat").begin(0xA020).begin(0x0010).vec(10, 20, 300).end().end().end();
    w.begin(0x4000).str("Box").begin(0x4100);
    w.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    w.texCoords({0, 0, 1, 0, 0, 1, 1, 1});
    // Faces 0 and 1 go to the "Flat" group and face 2 to "Tex". The test expects material index 0
    // because the object takes the last group's material, and "Tex" was the first material
    // written.
    w.beginFaces({0, 1, 2, 0, 2, 3, 1, 2, 3}).materialGroup("Flat", {0, 1}).materialGroup("Tex", {2}).end();
    w.begin(0x4160);
    for (int i = 0; i < 12; ++i) w.f32(static_cast<float>(i));
    w.end().end().end();
    w.begin(0x4000).str("mmmScreen").begin(0x4100).vertices({0, 0, 0, 1, 1, 1, 2, 0, 2}).beginFaces({0, 1, 2}).end();
    w.end().end();
    w.begin(0x4000).str("Light").begin(0x4600).vec(1, 2, 3).begin(0x0011).u8(9).u8(9).u8(9).end().end().end();
    w.begin(0x4000).str("Cam").begin(0x4700).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(40).end().end();
    w.end();
    w.begin(0xB000).segment(0, 50);
    w.begin(0xB002).nodeHeader("Box");
    w.track(0xB020, {{0, {0, 0, 20}}, {25, {5, 0, 20}, 0x3}});
    w.track(0xB021, {{0, {0.5f, 0, 0, 1}}});
    w.track(0xB022, {{0, {1, 1, 1}}});
    w.end();
    // The roll key is written with frame 65535, and TheRichSceneLoadsWhole expects it to come back
    // as frame -1.
    w.begin(0xB003).nodeHeader("Cam").track(0xB020, {{0, {0, -10, 0}}}).track(0xB024, {{65535, {0.1f}}}).end();
    w.begin(0xB004).nodeHeader("Cam.Target").track(0xB020, {{0, {0, 0, 0}}}).end();
    w.begin(0xB005).nodeHeader("Light").track(0xB020, {{0, {1, 2, 3}}}).end();
    w.end().end();
    return w;
}

// Loads the bytes; a success must give a world every later stage can trust.
void loadAndCheck(const std::vector<std::uint8_t>& bytes, const char* what, std::size_t n) {
    std::unique_ptr<World> world;
    // On failure the world must stay null and the message must name the file. On success, every
    // count must match the size of its array and every index must be in range.
    const Result status = loadWorld(bytes, "m.3ds", world);
    if (!status.ok) {
        ASSERT_EQ(world, nullptr);
        // rfind with a start position of 0 can only match at index 0, so this checks that the text
        // begins with "m.3ds: ".
        ASSERT_EQ(status.text().rfind("m.3ds: ", 0), 0u) << what << " " << n << ": " << status.text();
        ASSERT_TRUE(isPrintable(status.text())) << what << " " << n << ": " << status.text();
        return;
    }
    ASSERT_NE(world, nullptr);
    // Every successful load must leave at least one material, so each object's materialIndex has
    // something to refer to.
    ASSERT_GE(world->materialCount, 1u);
    ASSERT_EQ(world->materials.size(), world->materialCount);
    ASSERT_EQ(world->objects.size(), world->objectCount);
    ASSERT_EQ(world->objectTracks.size(), world->objectCount);
    std::uint32_t capacity = 0;
    for (const auto& object : world->objects) {
        ASSERT_NE(object, nullptr) << what << " " << n;
        // The cast turns a negative index into a huge unsigned value, so one comparison rejects
        // both negative and too-large indices.
        ASSERT_LT(static_cast<std::uint32_t>(object->materialIndex), world->materialCount);
        ASSERT_EQ(object->vertices.size(), object->vertexCount);
        // uvs must have one entry per vertex even when the file gave fewer or no texture
        // coordinates.
        ASSERT_EQ(object->uvs.size(), object->vertexCount);
        ASSERT_EQ(object->faces.size(), object->faceCount);
        for (const Face& face : object->faces) {
            for (const std::int32_t index : {face.a, face.b, face.c}) {
                ASSERT_GE(index, 0);
                ASSERT_LT(static_cast<std::uint32_t>(index), object->vertexCount) << what << " " << n;
            }
        }
        // Each object needs room for the larger of its face and vertex counts. For example, 10
        // faces and 12 vertices need 12.
        capacity += std::max(object->faceCount, object->vertexCount);
    }
    ASSERT_EQ(world->polygonCapacity, capacity);
    ASSERT_EQ(world->polygons.size(), capacity);
    for (const KeyTrack* track : {&world->cameraTrack, &world->targetTrack, &world->lightTrack}) {
        ASSERT_EQ(track->positionKeys.size(), track->positionCount);
        ASSERT_EQ(track->rollKeys.size(), track->rollCount);
    }
}

TEST(Load3dsMalformed, TheRichSceneLoadsWhole) {
    const ChunkWriter scene = richScene();
    std::unique_ptr<World> world;
    // This calls loadWorld directly instead of loadAndCheck, so the loaded fields can be inspected
    // afterwards.
    const Result status = loadWorld(scene.bytes(), "m.3ds", world);
    ASSERT_TRUE(status.ok) << status.text();
    EXPECT_EQ(world->objectCount, 2u);
    EXPECT_EQ(world->materialCount, 2u);
    EXPECT_EQ(world->objects[0]->materialIndex, 0);  // the later group, "Tex"
    EXPECT_EQ(world->objectTracks[0].positionCount, 2u);
    EXPECT_EQ(world->cameraTrack.rollKeys[0].frame, -1);
    // Loading succeeds while the renderability check fails, so the two are separate stages that
    // can disagree.
    EXPECT_TRUE(checkRenderable(*world, "m.3ds").ok == false);  // the screen has no track
}

TEST(Load3dsMalformed, EveryTruncationLoadsOrIsReported) {
    const std::vector<std::uint8_t> full = richScene().bytes();
    // The bound is inclusive, so the cuts cover both the empty input and the whole unchanged file.
    for (std::size_t size = 0; size <= full.size(); ++size) {
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        loadAndCheck(cut, "truncated to", size);
        // A failed ASSERT inside loadAndCheck only returns from the helper, so the loop checks
        // HasFatalFailure to stop at the first failing size.
        if (HasFatalFailure()) return;
    }
}

// Cut inside every chunk, with the enclosing chunks' lengths agreeing: each chunk's own reads
// meet the end of their chunk.
TEST(Load3dsMalformed, EveryChunkCutShortLoadsOrIsReported) {
    const ChunkWriter scene = richScene();
    int reported = 0;
    for (std::size_t size = 0; size <= scene.size(); ++size) {
        const std::vector<std::uint8_t> cut = scene.clippedAt(size);
        std::unique_ptr<World> world;
        // The cut is loaded once here only to count rejections, then again inside loadAndCheck for
        // the checks.
        reported += loadWorld(cut, "m.3ds", world).ok ? 0 : 1;
        loadAndCheck(cut, "clipped at", size);
        if (HasFatalFailure()) return;
    }
    // Not every cut is an error: a cut between chunks, or inside a name, still reads as a file.
    EXPECT_GT(reported, 0);
    // The loop makes scene.size() + 1 loads, so this bound requires at least two cuts to load
    // successfully.
    EXPECT_LT(reported, static_cast<int>(scene.size()));
}

TEST(Load3dsMalformed, RandomMutationsLoadOrAreReported) {
    const std::vector<std::uint8_t> full = richScene().bytes();
    // A fixed seed repeats the same 4000 mutations on every run, so a reported round number
    // reproduces the failure.
    std::mt19937 random(20261217);
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> bytes = full;
        // Each round makes between 1 and 4 changes.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            // Any byte can be hit, including chunk headers and lengths.
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    // Flips exactly one of the byte's eight bits.
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    bytes[at] = 0xFF;
                    break;  // large counts and lengths, name terminators
                case 3:
                    bytes[at] = 0x00;
                    break;  // zero lengths and counts, early terminators
            }
        }
        loadAndCheck(bytes, "mutation", static_cast<std::size_t>(round));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
