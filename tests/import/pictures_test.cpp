// zemrik-import on pictures: what each kind of data file gets from each kind of source.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/datafiles.h"
#include "image/pcx.h"
#include "tests/import/program_run.h"

namespace {

using namespace importtest;

// Holds one imported target after it is read back, so each case's check can look up its pixels.
// The loop below fills only image; bytes stays empty.
struct Written {
    PcxImage image;
    std::vector<std::uint8_t> bytes;
    // Grey value or red, green, blue of the pixel at (x, y).
    int grey(int x, int y) const { return image.pixels.at(static_cast<std::size_t>(y) * image.width + x); }
    // For a 24-bit image each pixel takes three values, row by row. For a 640-wide image, pixel
    // (10, 10) starts at (10*640 + 10)*3 = 19230. at() throws if the index is out of range, so a
    // wrong size fails the test.
    std::array<int, 3> rgb(int x, int y) const {
        const std::size_t p = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return {image.pixels.at(p), image.pixels.at(p + 1), image.pixels.at(p + 2)};
    }
};

// Each case makes a source picture with ImageMagick's convert and imports it into the data file
// named last in its command. It then compares the printed summary exactly and checks the written
// PCX's pixels.
TEST(ImportPictures, EachSourceBecomesWhatItsTargetNeeds) {
    struct Case {
        const char* what;
        const char* maker;    // makes `in.*` in the work folder
        const char* command;  // the import
        const char* summary;  // the start of its line
        std::function<void(const Written&)> check;
    };
    const std::vector<Case> cases = {
        {"ImageMagick's 32-bit PCX with text, as an intro picture",
         "convert -size 640x360 xc:'#102030' -fill white -pointsize 40 -draw \"text 300,200 'Hi'\" in.pcx",
         "in.pcx data/cycle1.pcx", "cycle1.pcx: 640x360 32-bit PCX, cover-fit to 640x360, 24-bit",
         [](const Written& w) {
             EXPECT_EQ(w.image.bits, 24);
             // The fill #102030 is 16, 32, 48 in decimal. Pixel (10, 10) is far from the text
             // drawn near (300, 200), so it keeps that colour.
             EXPECT_EQ(w.rgb(10, 10), (std::array<int, 3>{16, 32, 48}));
         }},
        {"a PNG with alpha as a sprite: see-through parts white",
         "convert -size 100x80 xc:none -fill black -draw 'rectangle 20,20 79,59' PNG32:in.png",
         "in.png data/toverstok.pcx",
         "toverstok.pcx: 100x80 PNG with alpha, contain-fit to 100x80, 8-bit grey from luminance, see-through parts "
         "white",
         [](const Written& w) {
             EXPECT_EQ(w.image.bits, 8);
             // (5, 5) lies outside the rectangle 20..79 by 20..59, where the source is
             // transparent, so it must be white. (50, 40) lies inside the black rectangle.
             EXPECT_EQ(w.grey(5, 5), 255);
             EXPECT_EQ(w.grey(50, 40), 0);
         }},
        {"a PNG with alpha as a matte: opaque shows the overlay",
         "convert -size 100x80 xc:none -fill '#808080' -draw 'rectangle 20,20 79,59' PNG32:in.png",
         "in.png data/voorjoua.pcx",
         "voorjoua.pcx: 100x80 PNG with alpha, contain-fit to 100x80, 8-bit grey from alpha (opaque shows the overlay)",
         [](const Written& w) {
             // Same shapes as the sprite case, but grey comes from alpha. The transparent corner
             // reads 255, and the opaque rectangle reads 0 even though its colour is #808080.
             EXPECT_EQ(w.grey(5, 5), 255);
             EXPECT_EQ(w.grey(50, 40), 0);
         }},
        {"a palette GIF as a sprite: its white stays white, not its palette index",
         "convert -size 60x40 xc:white -fill '#404040' -draw 'rectangle 10,10 29,29' -colors 4 in.gif",
         "in.gif data/pijl1.pcx", "pijl1.pcx: 60x40 palette GIF, contain-fit to 60x40, 8-bit grey from luminance",
         [](const Written& w) {
             // (50, 35) lies outside the square 10..29, so it stays 255. The #404040 square is 64,
             // with 2 of slack.
             EXPECT_EQ(w.grey(50, 35), 255);
             EXPECT_NEAR(w.grey(20, 20), 64, 2);
         }},
        {"a 16-bit PNG as a backdrop: eight levels, white the highest",
         "convert -size 320x180 gradient:white-black PNG48:in.png", "in.png data/rule.pcx",
         "rule.pcx: 320x180 16-bit PNG, cover-fit to 640x360, 8-bit in the eight cycle levels from luminance",
         [](const Written& w) {
             // The white-to-black gradient runs top to bottom. The top row comes out as level 7,
             // the bottom row as 0, and no row may exceed 7.
             EXPECT_EQ(w.grey(300, 0), 7);
             EXPECT_EQ(w.grey(300, 359), 0);
             for (int y = 0; y < 360; ++y) ASSERT_LE(w.grey(300, y), 7);
         }},
        {"a wide picture covering the frame: cropped at the sides",
         "convert -size 1280x400 xc:blue -fill red -draw 'rectangle 0,0 99,399' -fill red -draw 'rectangle 1180,0 "
         "1279,399' in.bmp",
         "in.bmp data/cycle2.pcx", "cycle2.pcx: 1280x400 BMP, cover-fit to 640x360, 24-bit",
         [](const Written& w) {
             // Cover-fit scales 1280x400 by 0.9 to 1152x360, leaving 512 columns to crop. Column 0
             // being blue shows the left red band, 90 columns after scaling, was cut away.
             EXPECT_EQ(w.rgb(0, 180), (std::array<int, 3>{0, 0, 255}));
         }},
        {"the same picture contained: bars above and below",
         "convert -size 1280x400 xc:blue -fill red -draw 'rectangle 0,0 99,399' in.bmp",
         "--fit contain in.bmp data/cycle2.pcx", "cycle2.pcx: 1280x400 BMP, contain-fit to 640x360, 24-bit",
         [](const Written& w) {
             // Contain-fit scales by 0.5 to 640x200, leaving 160 rows of bars. Row 5 falls in a
             // black bar. Row 180 crosses the red band, now 50 columns wide, and then the blue.
             EXPECT_EQ(w.rgb(320, 5), (std::array<int, 3>{0, 0, 0}));
             EXPECT_EQ(w.rgb(10, 180), (std::array<int, 3>{255, 0, 0}));
             EXPECT_EQ(w.rgb(320, 180), (std::array<int, 3>{0, 0, 255}));
         }},
        {"a sprite too large for its place: shrunk to fit, shape kept", "convert -size 1000x1000 xc:gray50 in.jpg",
         "in.jpg data/galg.pcx", "galg.pcx: 1000x1000 JPEG, contain-fit to 140x140, 8-bit grey from luminance",
         [](const Written& w) { EXPECT_EQ(w.image.width, 140); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh workspace per case, so no file left by one case can satisfy another's checks.
        Workspace work("import-picture");
        std::string output;
        ASSERT_EQ(run(work.path, c.maker, output), 0) << output;
        // output now holds the import's combined standard output and error, replacing the maker's.
        ASSERT_EQ(run(work.path, std::string("zemrik-import ") + c.command, output), 0) << output;
        // The summary must be the whole output: a single line, with no notes after it.
        EXPECT_EQ(output, std::string(c.summary) + "\n");
        Written written;
        // The target is the command's last word. For example, "--fit contain in.bmp
        // data/cycle2.pcx" gives "data/cycle2.pcx".
        const std::string target = work.file(std::string(c.command).substr(std::string(c.command).rfind(' ') + 1));
        std::string error;
        // The load must succeed before check runs; otherwise its error text is printed and the
        // case stops.
        ASSERT_TRUE(loadPcx(target, written.image).report(error)) << error;
        c.check(written);
    }
}

TEST(ImportPictures, TexturesAre256x256TgaStoredTopRowFirstInBlueGreenRed) {
    Workspace work("import-texture");
    std::string output;
    ASSERT_EQ(run(work.path, "convert -size 512x256 xc:'#ff8000' -fill '#0000ff' -draw 'rectangle 0,0 511,63' in.png",
                  output),
              0);
    ASSERT_EQ(run(work.path, "zemrik-import in.png data/crate.tga", output), 0) << output;
    // Cover-fit of 512x256 into 256x256 scales by max(0.5, 1) = 1 and crops 256 columns.
    EXPECT_EQ(output, "crate.tga: 512x256 PNG, cover-fit to 256x256, 24-bit TGA\n");
    std::vector<std::uint8_t> tga;
    std::string error;
    ASSERT_TRUE(readFileBytes(work.file("data/crate.tga"), tga).report(error)) << error;
    // An 18-byte header plus 3 bytes for each of the 256*256 pixels leaves no room for a colour
    // map, compression or footer.
    ASSERT_EQ(tga.size(), 18u + 3u * 256u * 256u);
    // In the TGA header, type 2 is uncompressed true-colour.
    EXPECT_EQ(tga[2], 2);
    // Bytes 12 and 13 hold the width, low byte first.
    EXPECT_EQ(tga[12] | tga[13] << 8, 256);
    EXPECT_EQ(tga[17] & 0x20, 0x20);                                                          // top row first
    // The first stored pixel is top-left, inside the blue band on rows 0..63. Blue, green, red
    // order gives 255, 0, 0.
    EXPECT_EQ((std::vector<int>{tga[18], tga[19], tga[20]}), (std::vector<int>{255, 0, 0}));  // blue on top
    const std::size_t last = tga.size() - 3;
    // The last pixel is bottom-right, orange #ff8000, stored as blue, green, red: 0, 128, 255.
    EXPECT_EQ((std::vector<int>{tga[last], tga[last + 1], tga[last + 2]}), (std::vector<int>{0, 128, 255}));
}

TEST(ImportPictures, WhatThePictureLosesOrLacksIsSaid) {
    Workspace work("import-picture-said");
    std::string output;
    // Three 20x20 frames in one GIF make an animation.
    ASSERT_EQ(run(work.path, "convert -delay 10 -size 20x20 xc:red xc:blue xc:lime anim.gif", output), 0) << output;
    ASSERT_EQ(run(work.path, "zemrik-import anim.gif data/toverstok.pcx", output), 0) << output;
    // Notes about the source follow the summary, each on its own line indented two spaces.
    EXPECT_EQ(output,
              "toverstok.pcx: 20x20 palette GIF, contain-fit to 20x20, 8-bit grey from luminance\n"
              "  anim.gif: an animation of 3 pictures: the import takes the first; the show draws still pictures\n");
    ASSERT_EQ(
        run(work.path, "convert -size 20x20 xc:red still.gif && zemrik-import still.gif data/toverstok.pcx", output),
        0);
    // A single-frame GIF gets no animation note.
    EXPECT_EQ(output.find("animation"), std::string::npos) << output;
    // A PNG header promising 9000x8000 pixels: refused by its size, before any pixel is decoded.
    std::vector<std::uint8_t> big = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                     0,    0x23, 0x28, 0,   0,    0x1F, 0x40, 8,    2, 0, 0, 0,  0,   0,   0,   0};
    std::ofstream(work.file("big.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    // Status 1 marks a source that cannot be imported, while the failure test shows 2 for usage
    // errors. 67108864 is 8192*8192.
    EXPECT_EQ(run(work.path, "zemrik-import big.png data/cycle1.pcx", output), 1);
    EXPECT_EQ(output,
              "zemrik-import: big.png: a picture of 9000x8000 is too large: the import reads at most 67108864 pixels "
              "(8192x8192)\n");
}

TEST(ImportPictures, FailuresLeaveTheTargetAsItWas) {
    Workspace work("import-failure");
    std::string output;
    // The target starts as the four bytes "keep", so any overwrite shows up after each case.
    ASSERT_EQ(
        run(work.path, "mkdir data && printf 'keep' > data/cycle1.pcx && printf 'not a picture' > junk.png", output),
        0);
    struct Case {
        const char* command;
        int status;
        const char* message;
    };
    // Status 1 covers unreadable or missing sources. Status 2 covers a bad target name, a missing
    // argument and an unknown --fit value. Messages are matched as substrings.
    for (const Case& c :
         {Case{"zemrik-import junk.png data/cycle1.pcx", 1, "junk.png: not a picture the import reads"},
          Case{"zemrik-import absent.png data/cycle1.pcx", 1, "absent.png: cannot open"},
          Case{"zemrik-import junk.png data/cycle9.pcx", 2, "data/cycle9.pcx: not a file the show reads"},
          Case{"zemrik-import junk.png", 2, "usage: zemrik-import"},
          Case{"zemrik-import --fit wide junk.png data/cycle1.pcx", 2, "--fit"}}) {
        EXPECT_EQ(run(work.path, c.command, output), c.status) << c.command;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.command << ": " << output;
        std::vector<std::uint8_t> kept;
        std::string error;
        // After every case, even the one naming cycle9.pcx, cycle1.pcx must still read "keep".
        ASSERT_TRUE(readFileBytes(work.file("data/cycle1.pcx"), kept).report(error));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
    }
    // Nothing half-written lies about either.
    std::size_t files = 0;
    // Only cycle1.pcx may remain in data: no partial or temporary file from any failed import.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work.path / "data")) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
