// Names read from a 3DS file reach messages quoted and escaped, whatever bytes they hold.
#include <gtest/gtest.h>

#include "base/printable.h"
#include "support/files.h"
#include "world/chunk_writer.h"
#include "world/load3ds.h"

namespace {

const std::string kHostileName = "m\xF5m\x1B]0;owned\x07\x1B[2J\"";
const std::string kShownName = "\"m\\xf5m\\e]0;owned\\x07\\e[2J\\\"\"";

// One object with the hostile name; its one face uses vertex 3 of 3 when badFace is set.
ChunkWriter sceneWithName(bool badFace) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D).begin(0x4000).str(kHostileName).begin(0x4100);
    w.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).beginFaces({0, 1, badFace ? 3 : 2}).end();
    w.end().end().end();
    w.begin(0xB000).segment(0, 10);
    w.begin(0xB003).nodeHeader("Cam").track(0xB020, {{0, {0, -10, 0}}}).end();
    w.begin(0xB004).nodeHeader("Cam.Target").track(0xB020, {{0, {0, 0, 0}}}).end();
    w.end().end();
    return w;
}

TEST(WorldMessages, NamesFromTheFileAreQuotedAndEscaped) {
    std::unique_ptr<World> world;
    const std::vector<std::uint8_t> bad = sceneWithName(true).bytes();
    const Result loaded = loadWorld(bad, "data/creds.3ds", world);
    EXPECT_EQ(loaded.text(), "data/creds.3ds: face list of object " + kShownName +
                                 ": face 0 uses vertex 3 but the object has 3 vertices");

    const std::vector<std::uint8_t> good = sceneWithName(false).bytes();
    ASSERT_TRUE(loadWorld(good, "data/creds.3ds", world).ok);
    EXPECT_EQ(checkRenderable(*world, "data/creds.3ds").text(),
              "data/creds.3ds: object " + kShownName + " has no position track");
}

// Found by fuzz_3ds: a mesh name with a byte of 0xF5 was printed raw in the face-list message.
TEST(WorldMessages, FuzzFindingObjectNameRawInMessage) {
    const std::vector<std::uint8_t> bytes =
        testsupport::readBytes(ZEMRIK_FIXTURES_DIR "/fuzz/3ds-object-name-raw-in-message.3ds");
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<World> world;
    const Result loaded = loadWorld(bytes, "fuzz.3ds", world);
    EXPECT_EQ(loaded.text(),
              "fuzz.3ds: face list of object \"m\\xf5mscreen\": face 0 uses vertex 162 but the object has 3 vertices");
    EXPECT_TRUE(isPrintable(loaded.text()));
}

}  // namespace
