// Texture names collected over the registered worlds, each file loaded once and bound.
#include "world/textures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/files.h"
#include "world/chunk_writer.h"
#include "world/world_test_util.h"

namespace fs = std::filesystem;

namespace {

// A working directory holding a data folder, for the duration of a test, that can write textures.
struct TextureFolder : testsupport::DataFolder {
    TextureFolder() : DataFolder("textures") {}
    // Writes data/name: the 18-byte header, then pixels of three bytes; byte k after the header
    // is first + k * step (mod 256).
    void texture(const std::string& name, std::size_t pixels, std::uint8_t first = 0, std::size_t extraBytes = 0,
                 std::uint8_t step = 1) const {
        std::ofstream out(path / "data" / name, std::ios::binary);
        std::string bytes(kTextureHeaderBytes, '\x7f');
        for (std::size_t i = 0; i < pixels * 3 + extraBytes; ++i) bytes.push_back(static_cast<char>(first + i * step));
        out << bytes;
    }
};

// A world whose materials name these textures ("" for an untextured material).
std::unique_ptr<World> worldWithTextures(const std::vector<std::string>& textures) {
    ChunkWriter w;
    w.begin(0x4D4D).begin(0x3D3D);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        std::string name = "M";
        name += std::to_string(i);
        w.begin(0xAFFF).material(name);
        if (!textures[i].empty()) w.textureMap(textures[i]);
        w.end();
    }
    w.end().end();
    return loadOk(w);
}

void registerAll(const std::vector<World*>& worlds) {
    initWorldList();
    for (World* world : worlds) registerWorld(world);
    registerWorld(nullptr);  // a world that failed to load adds nothing
    collectTextureNames();
}

TEST(Textures, ASharedFileIsReadOnceAndNamesDifferingInCaseAreTwoFiles) {
    TextureFolder folder;
    folder.texture("wood.tga", 65536, 1);
    folder.texture("Wood.tga", 65536, 2);
    auto first = worldWithTextures({"wood.tga", "", "Wood.tga"});
    auto second = worldWithTextures({"wood.tga"});
    registerAll({first.get(), second.get()});
    ASSERT_EQ(textureNames(), (std::vector<std::string>{"wood.tga", "Wood.tga"}));

    const Result status = loadTextures("data\\");
    ASSERT_TRUE(status.ok) << status.text();
    const Material* wood = &first->materials[0];
    EXPECT_EQ(wood->texturePixels, textureTexels()[0].data());
    EXPECT_EQ(second->materials[0].texturePixels, wood->texturePixels);
    EXPECT_EQ(first->materials[1].texturePixels, nullptr);
    EXPECT_EQ(first->materials[2].texturePixels, textureTexels()[1].data());
    // Each from its own file: the first texel holds that file's first three pixel bytes.
    EXPECT_EQ(wood->texturePixels[0], 0x030201u);
    EXPECT_EQ(first->materials[2].texturePixels[0], 0x040302u);
}

TEST(Textures, TexelsAreTheFilesPixelBytesLowestFirstAndTrailingBytesAreIgnored) {
    TextureFolder folder;
    folder.texture("a.tga", 65536, 0x10, 2, 0x10);
    auto world = worldWithTextures({"a.tga"});
    registerAll({world.get()});
    ASSERT_TRUE(loadTextures("data\\").ok);
    const std::vector<std::uint32_t>& texels = textureTexels()[0];
    ASSERT_EQ(texels.size(), 65536u);
    EXPECT_EQ(texels[0], 0x00302010u);
    EXPECT_EQ(texels[1], 0x00605040u);
    // The last pixel's bytes are 0x10 * (1 + k) for k = 196605 .. 196607, modulo 256.
    EXPECT_EQ(texels[65535], 0x0000F0E0u);
}

TEST(Textures, NoTexturedMaterialLoadsNothing) {
    TextureFolder folder;
    auto world = worldWithTextures({"", ""});
    registerAll({world.get()});
    EXPECT_TRUE(textureNames().empty());
    EXPECT_TRUE(loadTextures("data\\").ok);
    EXPECT_TRUE(textureTexels().empty());
}

TEST(Textures, AnUnusableFileStopsTheLoadByNameAndBindsNothing) {
    const struct {
        const char* what;
        std::size_t pixels;  // of the second file; 0 with extra 0 and missing: no file
        bool missing;
        std::size_t extraBytes;
        const char* message;
    } cases[] = {
        {"missing", 0, true, 0,
         "test.3ds: material \"M1\" names texture \"b.tga\", which cannot be opened (data/b.tga: No such file or "
         "directory)"},
        {"shorter than its header", 0, false, 0,
         "test.3ds: material \"M1\" names texture \"b.tga\", which is shorter than its 18-byte header (data/b.tga, 5 "
         "bytes)"},
        {"one pixel short", 65535, false, 2,
         "test.3ds: material \"M1\" names texture \"b.tga\", which holds 65535 pixels where 65536 (256 x 256) are "
         "needed (data/b.tga)"},
    };
    for (const auto& c : cases) {
        TextureFolder folder;
        folder.texture("a.tga", 65536);
        folder.texture("c.tga", 65536);
        if (!c.missing) {
            if (c.pixels == 0) {
                std::ofstream(folder.path / "data" / "b.tga", std::ios::binary) << "short";
            } else {
                folder.texture("b.tga", c.pixels, 0, c.extraBytes);
            }
        }
        auto world = worldWithTextures({"a.tga", "b.tga", "c.tga"});
        registerAll({world.get()});
        const Result status = loadTextures("data\\");
        EXPECT_FALSE(status.ok) << c.what;
        EXPECT_EQ(status.text(), c.message) << c.what;
        for (const Material& material : world->materials) EXPECT_EQ(material.texturePixels, nullptr) << c.what;
    }
}

// A texture name is read from the world's file: the message says where it came from and shows its
// bytes escaped, so a damaged or hostile file cannot write to the terminal through it.
TEST(Textures, ANamedTextureThatCannotBeUsedIsReportedWithTheFileThatNamedIt) {
    const struct {
        const char* what;
        std::string texture;
        std::string message;
    } cases[] = {
        {"a Latin-1 byte", "del\xC6t.tga",
         "test.3ds: material \"M0\" names texture \"del\\xc6t.tga\", which cannot be opened "
         "(data/del\\xc6t.tga: No such file or directory)"},
        {"a terminal escape", "\x1B]0;owned\x07\x1B[2J.tga",
         "test.3ds: material \"M0\" names texture \"\\e]0;owned\\x07\\e[2J.tga\", which cannot be opened "
         "(data/\\e]0;owned\\x07\\e[2J.tga: No such file or directory)"},
        {"a line break", "a\nzemrik: all fine.tga",
         "test.3ds: material \"M0\" names texture \"a\\nzemrik: all fine.tga\", which cannot be opened "
         "(data/a\\nzemrik: all fine.tga: No such file or directory)"},
        {"a quote", "a\"b.tga",
         "test.3ds: material \"M0\" names texture \"a\\\"b.tga\", which cannot be opened (data/a\"b.tga: No such "
         "file or directory)"},
        {"a climb out of the folder", "..\\creds.3ds",
         "test.3ds: material \"M0\" names texture \"..\\\\creds.3ds\", which lies outside the data folder"},
        {"a deeper climb", "sub/../../x.tga",
         "test.3ds: material \"M0\" names texture \"sub/../../x.tga\", which lies outside the data folder"},
        {"a name as long as its chunk", std::string(5000, 'n'),
         "test.3ds: material \"M0\" names texture \"" + std::string(200, 'n') +
             "\"... (5000 bytes), which cannot be opened (data/" + std::string(395, 'n') +
             "... (5005 bytes): File name too long)"},
        {"a folder", "sub",
         "test.3ds: material \"M0\" names texture \"sub\", which cannot be read (data/sub: not a "
         "regular file)"},
    };
    for (const auto& c : cases) {
        TextureFolder folder;
        fs::create_directory(folder.path / "data" / "sub");
        fs::create_directory(folder.path / "data" / "..creds");  // a name that only starts with dots is plain
        auto world = worldWithTextures({c.texture});
        registerAll({world.get()});
        const Result status = loadTextures("data\\");
        EXPECT_FALSE(status.ok) << c.what;
        EXPECT_EQ(status.text(), c.message) << c.what;
    }
}

// A pipe that nobody writes would block an ordinary open for ever; a texture name can point at one.
TEST(Textures, APipeNamedAsATextureIsRefusedWithoutWaiting) {
    TextureFolder folder;
    ASSERT_EQ(::mkfifo((folder.path / "data" / "pipe.tga").c_str(), 0600), 0);
    auto world = worldWithTextures({"pipe.tga"});
    registerAll({world.get()});
    const Result status = loadTextures("data\\");
    EXPECT_EQ(status.text(),
              "test.3ds: material \"M0\" names texture \"pipe.tga\", which cannot be read (data/pipe.tga: not a "
              "regular file)");
}

TEST(Textures, AWorldRegisteredAfterTheNamesWereCollectedIsRefusedNotBoundToTheWrongTexels) {
    TextureFolder folder;
    folder.texture("a.tga", 65536);
    auto first = worldWithTextures({"a.tga"});
    auto late = worldWithTextures({"late.tga"});
    registerAll({first.get()});
    registerWorld(late.get());
    const Result status = loadTextures("data\\");
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.text().find("late.tga"), std::string::npos) << status.text();
    EXPECT_EQ(first->materials[0].texturePixels, nullptr);
}

}  // namespace
