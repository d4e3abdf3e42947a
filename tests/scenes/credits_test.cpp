// The credits scene: its clock and colour step, start-up on the data pack and its refusals, and
// frames that draw the world over the backdrop without allocating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/allocation_counter.h"
#include "scenes/backdrop.h"
#include "scenes/credits.h"
#include "support/files.h"
#include "support/png.h"
#include "support/program.h"
#include "tests/scenes/scene_data.h"
#include "tests/world/chunk_writer.h"

namespace {

namespace fs = std::filesystem;

// The expected shifts are trunc(music time * 16) mod 8, so 50.5 gives 808 and 50.7 gives 811.2.
// The scene time counts from the first render after a reset.
TEST(CreditsClock, StartsAtZeroOnTheFirstFrameAndRunsOn) {
    std::vector<std::uint32_t> view(kViewPixels, 0);
    resetCredits();
    EXPECT_EQ(creditsShift, 0);
    renderCredits(view.data(), 50.5);
    EXPECT_EQ(creditsSceneTime(), 0.0f);
    EXPECT_EQ(creditsShift, 0);  // trunc(808) % 8
    renderCredits(view.data(), 50.7);
    EXPECT_EQ(creditsShift, 3);  // trunc(811.2) % 8
    // 50.7 - 50.5 is not exact in floating point, hence FLOAT_EQ. The later differences, 1.0 and
    // 13.75, are exact in binary.
    EXPECT_FLOAT_EQ(creditsSceneTime(), 0.2f);
    renderCredits(view.data(), 51.5);
    EXPECT_EQ(creditsSceneTime(), 1.0f);
    // The fade-out keeps calling the scene: its clock keeps growing.
    renderCredits(view.data(), 64.25);
    EXPECT_EQ(creditsSceneTime(), 13.75f);

    // A second reset makes the next render time 0 again, whatever the earlier start was.
    resetCredits();
    renderCredits(view.data(), 57.3);
    EXPECT_EQ(creditsSceneTime(), 0.0f) << "the first frame is time 0 whatever the music time";
}

// A working folder holding a copy of the data pack's credits files.
class CreditsPack : public ::testing::Test {
protected:
    // Copies only rule.pcx, creds.3ds and the .tga textures into folder_.
    CreditsPack() {
        for (const auto& entry : fs::directory_iterator(ZEMRIK_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "rule.pcx" || name == "creds.3ds" || entry.path().extension() == ".tga") {
                fs::copy_file(entry.path(), folder_.file(name));
            }
        }
    }
    // The scene's state is reached through free functions, so each test resets it for the next.
    ~CreditsPack() override { resetCredits(); }

    scenetest::SceneDataFolder folder_;
    std::vector<std::uint32_t> view_ = std::vector<std::uint32_t>(kViewPixels, 0);
};

TEST_F(CreditsPack, LoadsTheDataPackAndDrawsTheWorldOverTheBackdrop) {
    const Result status = loadCredits();
    ASSERT_TRUE(status.ok) << status.text();
    ASSERT_NE(creditsLoadedWorld(), nullptr);
    resetCredits();
    // The first render fixes the scene clock's zero at music time 50.3.
    renderCredits(view_.data(), 50.3);
    // Pixels that are not backdrop colours belong to the world.
    for (double t : {52.0, 58.0, 63.0, 65.0}) {
        renderCredits(view_.data(), t);
        // Any pixel outside creditsCycleColours counts as world. The bounds require both some
        // world and some backdrop on screen.
        const auto isBackdrop = [](std::uint32_t pixel) {
            return std::find(creditsCycleColours.begin(), creditsCycleColours.end(), pixel) !=
                   creditsCycleColours.end();
        };
        const auto world = std::count_if(view_.begin(), view_.end(), [&](std::uint32_t p) { return !isBackdrop(p); });
        EXPECT_GT(world, 1000) << "music time " << t;
        EXPECT_LT(world, kViewPixels) << "music time " << t;
    }
}

TEST_F(CreditsPack, FramesAllocateNothing) {
    ASSERT_TRUE(loadCredits().ok);
    resetCredits();
    renderCredits(view_.data(), 50.3);
    // Counting starts after the first render, so only the 200 later frames, covering 20 s of
    // music, are counted.
    AllocationCounter counter;
    for (int frame = 0; frame < 200; ++frame) renderCredits(view_.data(), 50.3 + frame * 0.1);
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(CreditsPack, StartUpRefusesFilesItCannotShow) {
    struct Case {
        const char* what;
        std::function<void(scenetest::SceneDataFolder&)> spoil;
        const char* messagePart;
    };
    ChunkWriter noCamera;
    // Each begin opens a chunk and each of the five end calls closes one, giving a mesh with three
    // vertices and one face but no camera.
    noCamera.begin(0x4D4D).begin(0x3D3D).begin(0x4000).str("Box").begin(0x4100);
    noCamera.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).beginFaces({0, 1, 2}).end().end().end().end().end();
    const auto write = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // Each case spoils one file and names a part of the message expected. For the short texture,
    // 100 bytes less an 18-byte TGA header leave 82, which at 3 bytes a pixel holds 27 whole
    // pixels.
    const std::vector<Case> cases = {
        {"no backdrop", [](auto& f) { f.remove("rule.pcx"); }, "rule.pcx"},
        {"no world", [](auto& f) { f.remove("creds.3ds"); }, "creds.3ds"},
        {"malformed world",
         [&](auto& f) {
             // Six bytes only.
             write(f.file("creds.3ds"), {0x4d, 0x4d, 0xff, 0xff, 0, 0});
         },
         "creds.3ds"},
        {"world without camera", [&](auto& f) { write(f.file("creds.3ds"), noCamera.bytes()); },
         "creds.3ds: camera has no position track, expected a 3DS scene with a camera flight; "
         "fix: zemrik-import data/creds.3ds data/creds.3ds"},
        {"missing texture", [](auto& f) { f.remove("zemrik.tga"); },
         "names texture \"zemrik.tga\", which cannot be opened"},
        {"short texture", [&](auto& f) { write(f.file("zemrik.tga"), std::vector<std::uint8_t>(100, 7)); },
         "zemrik.tga: holds 27 pixels after its header, expected at least 65536 (256x256); "
         "fix: zemrik-import PICTURE data/zemrik.tga"},
    };
    for (const Case& c : cases) {
        // Each case starts from an intact copy of all of folder_'s files, so exactly one file is
        // spoilt per case.
        scenetest::SceneDataFolder folder;
        for (const auto& entry : fs::directory_iterator(folder_.file("rule.pcx").parent_path())) {
            fs::copy_file(entry.path(), folder.file(entry.path().filename().string()));
        }
        c.spoil(folder);
        const Result status = loadCredits();
        EXPECT_FALSE(status.ok) << c.what;
        EXPECT_NE(status.text().find(c.messagePart), std::string::npos) << c.what << ": " << status.text();
        // Whatever failed, a frame draws without fault.
        resetCredits();
        // Rendering after a failed load must complete.
        renderCredits(view_.data(), 51.0);
    }
}

// End to end: the program's capture at 10 frames a second shows the flight over the backdrop at
// 52, 58, 63 and 65 s (frame k is drawn at music time (k - 1) / 10).
TEST(CreditsCapture, FlightOverTheBackdropAtItsTimes) {
    // Frame 521 is drawn at (521 - 1) / 10 = 52.0 s and frame 651 at 65.0 s. The program runs in
    // the parent of the data folder.
    const testsupport::TempFolder out("credits-capture");
    const testsupport::ProgramResult run =
        testsupport::runProgram({ZEMRIK_BINARY, "--capture", out.path.string(), "--fps", "10", "--frames", "521:651"},
                                {.folder = fs::path(ZEMRIK_DATA_DIR).parent_path()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::uint32_t>> frames;
    for (int k : {521, 581, 631, 651}) {
        const std::string name = testsupport::frameName(k);
        const testsupport::RgbImage image = testsupport::readPng(out / name);
        ASSERT_TRUE(image.ok()) << image.error;
        ASSERT_EQ(image.width * image.height, 640 * 480) << name;
        std::vector<std::uint32_t> view = testsupport::frameView(image);
        const auto world = std::count_if(view.begin(), view.end(), [](std::uint32_t p) {
            return std::find(creditsCycleColours.begin(), creditsCycleColours.end(), p) == creditsCycleColours.end();
        });
        EXPECT_GT(world, kViewPixels / 10) << name << ": the world covers part of the view";
        EXPECT_LT(world, kViewPixels) << name << ": the backdrop shows around it";
        frames.push_back(std::move(view));
    }
    // Consecutive sampled frames must differ.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << "the flight moves";
}

}  // namespace
