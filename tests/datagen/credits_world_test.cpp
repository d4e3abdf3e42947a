// The generated credits scene through the demo's own 3DS reader, texture loader and renderer: it loads whole,
// every textured material gets its texels, and every frame of the flight draws a good part of the view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "base/view.h"
#include "world/load3ds.h"
#include "world/textures.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// Texture files are found relative to the working directory ("data\\" + name), so run from the pack's parent.
struct InPackParent {
    fs::path previous = fs::current_path();
    InPackParent() { fs::current_path(fs::path(ZEMRIK_DATA_DIR).parent_path()); }
    ~InPackParent() {
        initWorldList();  // no world of this test stays registered
        fs::current_path(previous);
    }
};

TEST(CreditsWorld, LoadsWithEveryTextureBoundAndDrawsEveryFrame) {
    InPackParent cwd;
    const std::string path = (fs::path(ZEMRIK_DATA_DIR) / "creds.3ds").string();
    std::unique_ptr<World> world;
    const Result loaded = loadWorld(path, world);
    ASSERT_TRUE(loaded) << loaded.text();
    const Result renderable = checkRenderable(*world, path);
    ASSERT_TRUE(renderable) << renderable.text();
    EXPECT_GE(world->objectCount, 20u);
    EXPECT_GE(world->frameCount, 400u);

    initWorldList();
    registerWorld(world.get());
    collectTextureNames();
    const Result textures = loadTextures("data\\");
    ASSERT_TRUE(textures) << textures.text();
    int textured = 0;
    for (const Material& m : world->materials) {
        if (m.hasTexture == 0) continue;
        ++textured;
        EXPECT_NE(m.texturePixels, nullptr) << m.name;
    }
    EXPECT_GE(textured, 6);

    // A sentinel the scene never draws: whatever differs from it was drawn by the world.
    constexpr std::uint32_t kSentinel = 0x00010203;
    std::vector<std::uint32_t> view(kViewPixels);
    for (int frame = 0; frame <= 390; frame += 5) {
        std::fill(view.begin(), view.end(), kSentinel);
        world->render(view.data(), static_cast<float>(frame / 25.0));
        int drawn = 0;
        for (std::uint32_t p : view) drawn += p != kSentinel;
        EXPECT_GT(drawn, kViewPixels / 4) << "frame " << frame << " draws little of the view";
    }
}

}  // namespace
