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

// What a scene's camera and keyframer hold besides the box: its lens, and the tracks the show
// does not play.
struct View {
    float lens = 28.8f;  // the show's own view: 64 degrees across
    bool roll = false, fov = false, rotation = false, scale = false, hide = false;
    std::uint16_t marks = 0;  // the import's mark, when not 0: what it converted
};

// A box 200 units across with one material, a banked camera and a complete flight; the colour
// and the bank as given.
std::vector<std::uint8_t> boxScene(bool floatColour, float bank, int boxes = 1, int facesEach = 12,
                                   const View& view = {}) {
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
    w.begin(0x4000).str("Cam").begin(0x4700).vec(0, -600, 0).vec(0, 0, 0).f32(bank).f32(view.lens).end().end();
    w.end();
    w.begin(0xB000).segment(0, 100);
    w.begin(0xB003).nodeHeader("Cam").track(0xB020, {{0, {0, -600, 0}}});
    if (view.roll) w.track(0xB024, {{0, {0.0f}}, {50, {15.0f}}});
    if (view.fov) w.track(0xB023, {{0, {45.0f}}});
    w.end();
    w.begin(0xB004).nodeHeader("Cam").track(0xB020, {{0, {0, 0, 0}}}).end();
    for (int b = 0; b < boxes; ++b) {
        w.begin(0xB002).nodeHeader("Box" + std::to_string(b)).track(0xB020, {{0, {0, 0, 0}}});
        // Exporters write a still rotation and a unit scale for every object: nothing to report.
        w.track(0xB021, {{0, {view.rotation ? 0.5f : 0.0f, 0, 0, 1}}});
        w.track(0xB022, {{0, {1, 1, 1}}, {50, {1, 1, view.scale ? 2.0f : 1.0f}}});
        if (view.hide) w.track(0xB029, {{20, {}}});
        w.end();
    }
    w.end();
    if (view.marks) w.begin(0x5A4B).str("zemrik-import").u16(view.marks).end();
    w.end();
    return w.bytes();
}

std::unique_ptr<World> load(const std::string& path) {
    std::unique_ptr<World> world;
    const Result status = loadWorld(path, world);
    EXPECT_TRUE(status.ok) << status.text();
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
              "creds.3ds: 1 mesh, 12 faces, 1 material; 1 float colour rewritten as bytes 0..255; camera bank 30 "
              "degrees rewritten as 0.5236 radians\n");
    std::vector<std::uint8_t> written;
    std::string error;
    ASSERT_TRUE(readFileBytes(work.file("data/creds.3ds"), written).report(error)) << error;
    // The bank is marked as converted, in a chunk the show's reader skips.
    View marked;
    marked.marks = 1;
    EXPECT_EQ(written, boxScene(false, static_cast<float>(30.0 * std::numbers::pi / 180.0), 1, 12, marked));
    const auto world = load(work.file("data/creds.3ds"));
    ASSERT_TRUE(world);
    EXPECT_EQ((std::array<int, 3>{world->materials[0].red, world->materials[0].green, world->materials[0].blue}),
              (std::array<int, 3>{255, 0, 128}));
    EXPECT_NEAR(world->cameraRoll, 0.5236, 1e-4);
    // A scene in the show's own terms is written as it came.
    ASSERT_EQ(run(work.path, "zemrik-import data/creds.3ds again.3ds", output), 2);  // not a data file name
    writeBytes(work.file("own.3ds"), boxScene(false, 0.0f));
    ASSERT_EQ(run(work.path, "zemrik-import own.3ds data/creds.3ds", output), 0) << output;
    EXPECT_EQ(output, "creds.3ds: 1 mesh, 12 faces, 1 material; kept as it is\n");
    ASSERT_TRUE(readFileBytes(work.file("data/creds.3ds"), written).report(error));
    EXPECT_EQ(written, boxScene(false, 0.0f));
}

// A scene the import wrote is imported again unchanged: its converted bank is not divided again,
// its turned axes are not turned again.
TEST(ImportScene, ImportingAnImportedSceneChangesNothing) {
    Workspace work("import-scene-again");
    writeBytes(work.file("banked.3ds"), boxScene(true, 30.0f));
    std::string output;
    struct Case {
        const char* what;
        std::string first;  // the first import, into data/creds.3ds
        std::string again;  // options for importing its result again
    };
    const std::string fixture = shellQuoted(std::string(ZEMRIK_FIXTURES_DIR) + "/3ds/assimp_pyramid.3ds");
    for (const Case& c :
         {Case{"a banked camera and float colours", "banked.3ds", ""},
          Case{"turned upright, scaled, given a flight", "--up y " + fixture, "--up y "},
          Case{"turned, then imported without --up", "--up y " + fixture, ""},
          Case{"the data pack's own scene", shellQuoted(std::string(ZEMRIK_DATA_DIR) + "/creds.3ds"), ""}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(work.path, "zemrik-import " + c.first + " data/creds.3ds && cp data/creds.3ds first.3ds", output),
                  0)
            << output;
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(run(work.path, "zemrik-import " + c.again + "first.3ds data/creds.3ds", output), 0) << output;
            EXPECT_NE(output.find("; kept as it is\n"), std::string::npos) << output;
            EXPECT_EQ(run(work.path, "cmp first.3ds data/creds.3ds", output), 0) << output;
        }
    }
}

// The show draws through one fixed lens and plays position keys only: a scene that asks for more
// is imported with a note naming what it will not get.
TEST(ImportScene, TheLensAndTheTracksTheShowDoesNotPlayAreNamed) {
    struct Case {
        const char* what;
        View view;
        std::vector<std::string> notes;
    };
    const auto with = [](auto set) {
        View v;
        set(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"the show's own lens, still rotations and unit scales", {}, {}},
        {"a 50 mm lens",
         with([](View& v) { v.lens = 50.0f; }),
         {"the camera's 50 mm lens takes in 39.6 degrees across; the show always draws 64.0 degrees across (a 28.8 mm "
          "lens), so the scene looks smaller and wider than in its program"}},
        {"a 15 mm lens",
         with([](View& v) { v.lens = 15.0f; }),
         {"the camera's 15 mm lens takes in 100.4 degrees across; the show always draws 64.0 degrees across (a 28.8 "
          "mm lens), so the scene looks larger and closer than in its program"}},
        {"roll and field-of-view keys on the camera",
         with([](View& v) { v.roll = v.fov = true; }),
         {"the show plays position keys only; not played: roll keys (the camera keeps the bank of its camera chunk), "
          "field-of-view keys (the view stays 64.0 degrees across)"}},
        {"objects turned, scaled and hidden",
         with([](View& v) { v.rotation = v.scale = v.hide = true; }),
         {"the show plays position keys only; not played: rotation keys on 2 nodes, scale keys on 2 nodes, hide keys "
          "on "
          "2 nodes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace work("import-scene-view");
        writeBytes(work.file("in.3ds"), boxScene(false, 0.0f, 2, 12, c.view));
        std::string output;
        ASSERT_EQ(run(work.path, "zemrik-import in.3ds data/creds.3ds", output), 0) << output;
        std::string expected = "creds.3ds: 2 meshes, 24 faces, 1 material; kept as it is\n";
        for (const std::string& note : c.notes) expected += "  " + note + "\n";
        EXPECT_EQ(output, expected);
    }
}

TEST(ImportScene, TheAssimpExportGetsColoursAFlightAndANoteForItsMissingTexture) {
    Workspace work("import-assimp");
    std::string output;
    const std::string fixture = shellQuoted(std::string(ZEMRIK_FIXTURES_DIR) + "/3ds/assimp_pyramid.3ds");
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
    // Files of other kinds are named as such, not as a chunk the reader does not know.
    struct Other {
        const char* maker;
        const char* message;
    };
    for (const Other& o :
         {Other{"convert -size 8x8 xc:red pic.png && cp pic.png other.3ds",
                "zemrik-import: other.3ds: not a 3DS file (it does not start with the main chunk, 0x4D4D): it looks "
                "like a PNG picture\n"},
          Other{"printf 'v 0 0 0\\nv 1 0 0\\n' > other.3ds",
                "zemrik-import: other.3ds: not a 3DS file (it does not start with the main chunk, 0x4D4D): it looks "
                "like an OBJ file, perhaps\n"},
          Other{"printf 'MM' > other.3ds",
                "zemrik-import: other.3ds: not a 3DS file (it does not start with the main chunk, 0x4D4D)\n"}}) {
        ASSERT_EQ(run(work.path, o.maker, output), 0) << o.maker;
        EXPECT_EQ(run(work.path, "zemrik-import other.3ds data/creds.3ds", output), 1);
        EXPECT_EQ(output, o.message);
    }
    ChunkWriter deep;  // walked flat by the show, but nested past any real scene
    for (int i = 0; i < 100; ++i) deep.begin(0x4D4D);
    for (int i = 0; i < 100; ++i) deep.end();
    writeBytes(work.file("deep.3ds"), deep.bytes());
    EXPECT_EQ(run(work.path, "zemrik-import deep.3ds data/creds.3ds", output), 1);
    EXPECT_NE(output.find("nested more than 32 deep"), std::string::npos) << output;
}

}  // namespace
