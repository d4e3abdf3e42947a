// zemrik-import on 3DS scenes: what other programs write differently is rewritten, nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <numbers>

#include "base/datafiles.h"
#include "tests/import/program_run.h"
#include "tests/world/chunk_writer.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

using namespace importtest;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A box 200 units across with one material, a banked camera and a complete flight; the colour
// and the bank as given.
std::vector<std::uint8_t> boxScene(bool floatColour, float bank, int boxes = 1, int facesEach = 12) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0xAFFF).material("Red");
    if (floatColour) {
        w.begin(0xA020).begin(0x0010).f32(1.0f).f32(0.0f).f32(0.5f).end().end();
    } else {
        w.diffuseBytes(255, 0, 128);
    }
    w.end();
    for (int b = 0; b < boxes; ++b) {
        std::vector<int> faces;
        for (int f = 0; f < facesEach; ++f) faces.insert(faces.end(), {f % 8, (f + 1) % 8, (f + 2) % 8});
        w.begin(0x4000).str("Box" + std::to_string(b)).begin(0x4100);
        w.vertices({-100, -100, -100, 100, -100, -100, 100, 100, -100, -100, 100, -100,
                    -100, -100, 100,  100, -100, 100,  100, 100, 100,  -100, 100, 100});
        w.beginFaces(faces).materialGroup("Red", {0}).end();
        w.end().end();
    }
    w.begin(0x4000).str("Cam").begin(0x4700).vec(0, -600, 0).vec(0, 0, 0).f32(bank).f32(35).end().end();
    w.end();
    w.begin(0xB000).segment(0, 100);
    w.begin(0xB003).nodeHeader("Cam").track(0xB020, {{0, {0, -600, 0}}}).end();
    w.begin(0xB004).nodeHeader("Cam").track(0xB020, {{0, {0, 0, 0}}}).end();
    for (int b = 0; b < boxes; ++b) {
        w.begin(0xB002).nodeHeader("Box" + std::to_string(b)).track(0xB020, {{0, {0, 0, 0}}}).end();
    }
    w.end().end();
    return w.bytes();
}

std::unique_ptr<World> load(const std::string& path) {
    std::unique_ptr<World> world;
    const LoadStatus status = loadWorld(path, world);
    EXPECT_TRUE(status.ok) << status.message;
    if (world) {
        EXPECT_TRUE(checkRenderable(*world, path).ok);
    }
    return world;
}

TEST(ImportScene, FloatColoursAndADegreesBankAreRewrittenAndEveryOtherByteKept) {
    Workspace work("import-scene");
    writeBytes(work.file("in.3ds"), boxScene(true, 30.0f));
    std::string output;
    ASSERT_EQ(run(work.path, "zemrik-import in.3ds data/creds.3ds", output), 0) << output;
    EXPECT_EQ(output,
              "creds.3ds: 1 meshes, 12 faces, 1 materials; 1 float colour rewritten as bytes 0..255; camera bank 30 "
              "degrees rewritten as 0.5236 radians\n");
    std::vector<std::uint8_t> written;
    std::string error;
    ASSERT_TRUE(readFileBytes(work.file("data/creds.3ds"), written, error)) << error;
    EXPECT_EQ(written, boxScene(false, static_cast<float>(30.0 * std::numbers::pi / 180.0)));
    const auto world = load(work.file("data/creds.3ds"));
    ASSERT_TRUE(world);
    EXPECT_EQ((std::array<int, 3>{world->materials[0].red, world->materials[0].green, world->materials[0].blue}),
              (std::array<int, 3>{255, 0, 128}));
    EXPECT_NEAR(world->cameraRoll, 0.5236, 1e-4);
    // A scene in the show's own terms is written as it came.
    ASSERT_EQ(run(work.path, "zemrik-import data/creds.3ds again.3ds", output), 2);  // not a data file name
    writeBytes(work.file("own.3ds"), boxScene(false, 0.0f));
    ASSERT_EQ(run(work.path, "zemrik-import own.3ds data/creds.3ds", output), 0) << output;
    EXPECT_EQ(output, "creds.3ds: 1 meshes, 12 faces, 1 materials; kept as it is\n");
    ASSERT_TRUE(readFileBytes(work.file("data/creds.3ds"), written, error));
    EXPECT_EQ(written, boxScene(false, 0.0f));
}

TEST(ImportScene, TheAssimpExportGetsColoursAFlightAndANoteForItsMissingTexture) {
    Workspace work("import-assimp");
    std::string output;
    const std::string fixture = quoted(std::string(ZEMRIK_FIXTURES_DIR) + "/3ds/assimp_pyramid.3ds");
    ASSERT_EQ(run(work.path, "zemrik-import " + fixture + " data/creds.3ds", output), 0) << output;
    EXPECT_EQ(output,
              "creds.3ds: 2 meshes, 6 faces, 3 materials; 3 float colours rewritten as bytes 0..255; scaled by 115.47 "
              "to 400 units across; camera has no position track: added a camera circling the scene every 16 s\n"
              "  material \"Wood_2\": data/wood.tga: cannot open: No such file or directory, expected a 256x256 "
              "24-bit TGA texture; fix: zemrik-import PICTURE data/wood.tga\n");
    const auto world = load(work.file("data/creds.3ds"));
    ASSERT_TRUE(world);
    const Material& stone = world->materials[1];
    EXPECT_EQ((std::array<int, 3>{stone.red, stone.green, stone.blue}), (std::array<int, 3>{128, 64, 191}));
    EXPECT_EQ(world->frameCount, 400u);
    // Its second axis points up (it comes from an OBJ file): turned, the pyramid's apex is on top.
    ASSERT_EQ(run(work.path, "zemrik-import --up y " + fixture + " data/creds.3ds", output), 0) << output;
    EXPECT_NE(output.find("; turned from Y up to Z up;"), std::string::npos) << output;
    const auto upright = load(work.file("data/creds.3ds"));
    ASSERT_TRUE(upright);
    const Vec4 apex = upright->objects[0]->vertices[2];  // (0, 2, 0) in the file
    for (const Vec4& v : upright->objects[0]->vertices) EXPECT_LE(v.y, apex.y);
    EXPECT_NEAR(apex.x, 0.0f, 1e-3f);
    EXPECT_NEAR(apex.z, 0.0f, 1e-3f);
    // With the texture in place the note is gone.
    ASSERT_EQ(run(work.path, "convert -size 64x64 xc:brown wood.png && zemrik-import wood.png data/wood.tga", output),
              0);
    ASSERT_EQ(run(work.path, "zemrik-import " + fixture + " data/creds.3ds", output), 0) << output;
    EXPECT_EQ(output.find("\n  material"), std::string::npos) << output;
}

TEST(ImportScene, WhatTheShowWillNotDrawOrReadIsReported) {
    Workspace work("import-scene-limits");
    writeBytes(work.file("big.3ds"), boxScene(false, 0.0f, 3, 22000));
    std::string output;
    ASSERT_EQ(run(work.path, "zemrik-import big.3ds data/creds.3ds", output), 0) << output;
    EXPECT_NE(output.find("data/creds.3ds: 66000 faces: the show sorts at most 65536 polygons a frame"),
              std::string::npos)
        << output;
    const auto before = fs::file_size(work.path / "data" / "creds.3ds");
    writeBytes(work.file("bad.3ds"), {0x4D, 0x4D, 0xFF, 0xFF, 0, 0});
    EXPECT_EQ(run(work.path, "zemrik-import bad.3ds data/creds.3ds", output), 1);
    EXPECT_EQ(output.rfind("zemrik-import: bad.3ds: ", 0), 0u) << output;
    EXPECT_EQ(fs::file_size(work.path / "data" / "creds.3ds"), before);
    ChunkWriter deep;  // walked flat by the show, but nested past any real scene
    for (int i = 0; i < 100; ++i) deep.begin(0x4D4D);
    for (int i = 0; i < 100; ++i) deep.end();
    writeBytes(work.file("deep.3ds"), deep.bytes());
    EXPECT_EQ(run(work.path, "zemrik-import deep.3ds data/creds.3ds", output), 1);
    EXPECT_NE(output.find("nested more than 32 deep"), std::string::npos) << output;
}

}  // namespace
