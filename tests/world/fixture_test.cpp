// Files written by others: a third-party tool's 3DS file, and the data pack's credits scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "world/load3ds.h"
#include "world/textures.h"

namespace {

struct Corner {
    float x, y, z;  // as the tool reports them: the file's axes
    float u, v;
};

struct ToolMesh {
    const char* name;
    const char* material;
    std::vector<std::array<Corner, 3>> faces;
};

// What `assimp dump` reports for assimp_pyramid.3ds (Open Asset Import Library 5.2.0): per face,
// its three corners with position and texture coordinates. The tool gives every face corner its
// own vertex, so faces are compared corner by corner. Its material names are the file's.
const ToolMesh kToolMeshes[] = {
    {"Pyramid_Pyramid_0",
     "Stone_1",
     {{{{-1, 0, -1, 0, 0}, {1, 0, -1, 1, 0}, {0, 2, 0, 0.5f, 0.25f}}},
      {{{1, 0, -1, 1, 0}, {1, 0, 1, 1, 1}, {0, 2, 0, 0.5f, 0.25f}}},
      {{{1, 0, 1, 1, 1}, {-1, 0, 1, 0, 1}, {0, 2, 0, 0.5f, 0.25f}}},
      {{{-1, 0, 1, 0, 1}, {-1, 0, -1, 0, 0}, {0, 2, 0, 0.5f, 0.25f}}}}},
    {"Pyramid_Wood_1",
     "Wood_2",
     {{{{-1, 0, -1, 0, 0}, {-1, 0, 1, 0, 1}, {1, 0, 1, 1, 1}}},
      {{{-1, 0, -1, 0, 0}, {1, 0, 1, 1, 1}, {1, 0, -1, 1, 0}}}}},
};

struct ToolMaterial {
    const char* name;
    float diffuse[3];
    const char* texture;  // nullptr: none
};

const ToolMaterial kToolMaterials[] = {
    {"DefaultMaterial_0", {0.6f, 0.6f, 0.6f}, nullptr},
    {"Stone_1", {0.5f, 0.25f, 0.75f}, nullptr},
    {"Wood_2", {0.8f, 0.6f, 0.2f}, "wood.tga"},
};

TEST(Fixture3ds, AFileWrittenByAssimpLoadsWhatAssimpReports) {
    std::unique_ptr<World> world;
    const Result status = loadWorld(ZEMRIK_FIXTURES_DIR "/3ds/assimp_pyramid.3ds", world);
    ASSERT_TRUE(status.ok) << status.text();

    ASSERT_EQ(world->materialCount, std::size(kToolMaterials));
    for (std::size_t i = 0; i < std::size(kToolMaterials); ++i) {
        const ToolMaterial& expected = kToolMaterials[i];
        const Material& material = world->materials[i];
        EXPECT_EQ(material.name, expected.name);
        // Float colours are truncated, not scaled: 0.0 to 0.99 give 0.
        EXPECT_EQ(material.red, static_cast<int>(expected.diffuse[0]));
        EXPECT_EQ(material.green, static_cast<int>(expected.diffuse[1]));
        EXPECT_EQ(material.blue, static_cast<int>(expected.diffuse[2]));
        EXPECT_EQ(material.hasTexture, expected.texture ? 1 : 0);
        if (expected.texture) {
            EXPECT_EQ(material.textureName, expected.texture);
        }
    }

    ASSERT_EQ(world->objectCount, std::size(kToolMeshes));
    for (std::size_t m = 0; m < std::size(kToolMeshes); ++m) {
        const ToolMesh& expected = kToolMeshes[m];
        const MeshObject& mesh = *world->objects[m];
        EXPECT_EQ(mesh.name, expected.name);
        EXPECT_EQ(world->materials[mesh.materialIndex].name, expected.material);
        ASSERT_EQ(mesh.faceCount, expected.faces.size());
        for (std::size_t f = 0; f < expected.faces.size(); ++f) {
            const std::int32_t indices[3] = {mesh.faces[f].a, mesh.faces[f].b, mesh.faces[f].c};
            for (int k = 0; k < 3; ++k) {
                const Corner& corner = expected.faces[f][k];
                const Vec4& v = mesh.vertices[indices[k]];
                // Held with the second and third axes exchanged, v turned upside down.
                EXPECT_EQ(v.x, corner.x) << m << " " << f << " " << k;
                EXPECT_EQ(v.y, corner.z) << m << " " << f << " " << k;
                EXPECT_EQ(v.z, corner.y) << m << " " << f << " " << k;
                EXPECT_EQ(mesh.uvs[indices[k]].u, corner.u);
                EXPECT_EQ(mesh.uvs[indices[k]].v, 1.0f - corner.v);
            }
        }
    }
    // The file has keyframer nodes but no segment or tracks: it loads, yet cannot be rendered.
    EXPECT_FALSE(checkRenderable(*world, "assimp_pyramid.3ds").ok);
}

TEST(DataPack3ds, TheCreditsSceneAndItsTexturesLoadAndCanBeRendered) {
    const std::filesystem::path data = ZEMRIK_DATA_DIR;
    if (!std::filesystem::exists(data / "creds.3ds")) GTEST_SKIP() << "no data pack at " << data;
    std::unique_ptr<World> world;
    const Result status = loadWorld((data / "creds.3ds").string(), world);
    ASSERT_TRUE(status.ok) << status.text();
    EXPECT_GT(world->objectCount, 0u);
    const Result renderable = checkRenderable(*world, "data/creds.3ds");
    EXPECT_TRUE(renderable.ok) << renderable.text();

    // Textures are named relative to the data folder, as the credits scene names them.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data.parent_path());
    initWorldList();
    registerWorld(world.get());
    collectTextureNames();
    const Result textures = loadTextures("data\\");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(textures.ok) << textures.text();
    EXPECT_FALSE(textureNames().empty());
    for (const Material& material : world->materials) {
        if (material.hasTexture) {
            EXPECT_NE(material.texturePixels, nullptr) << material.name;
        }
    }
}

}  // namespace
