// The generated data pack: every file the show reads, in the formats and sizes it needs, the same on every run,
// and readable by third-party tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::readBytes;
using testsupport::TempFolder;

// Low byte first; returns int so header coordinates can be subtracted without unsigned wrap.
int u16At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

fs::path dataDir() {
    return ZEMRIK_DATA_DIR;
}

// Every file the show opens.
const std::vector<std::string> kPackFiles = {
    "tune.mp3",   "cycle1.pcx",    "cycle2.pcx",   "cycle3.pcx",     "cycle4.pcx",      "cycle5.pcx",
    "cycle6.pcx", "voorjou2.pcx",  "voorjoua.pcx", "mervillogo.pcx", "mervillogoa.pcx", "toverstok.pcx",
    "pijl1.pcx",  "bezemride.pcx", "pijl2.pcx",    "galg.pcx",       "handweg.pcx",     "pijl3.pcx",
    "guillo.pcx", "reet.pcx",      "story1.pcx",   "story2.pcx",     "story3.pcx",      "story4.pcx",
    "story5.pcx", "story6.pcx",    "disco2.pcx",   "rule.pcx",       "creds.3ds"};

// 64-bit FNV-1a: each byte is xored in, then the hash is multiplied by the prime; it serves only
// to compare two runs.
std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Runs the generator into dir, then hashes every file found there, keyed by name; a non-zero exit
// is recorded as a failure but hashing still goes ahead.
std::map<std::string, std::uint64_t> generateAndHash(const fs::path& dir) {
    const testsupport::ProgramResult run = testsupport::runProgram({ZEMRIK_DATAGEN_BINARY, dir.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::uint64_t> hashes;
    for (const auto& entry : fs::directory_iterator(dir))
        hashes[entry.path().filename().string()] = fnv1a(readBytes(entry.path()));
    return hashes;
}

// Each pack file must appear, and the whole maps of names and hashes must match, so an extra or
// differing file fails as well.
TEST(DataPack, GeneratingTwiceGivesIdenticalBytes) {
    const TempFolder first("datagen-a"), second("datagen-b");
    const auto a = generateAndHash(first.path);
    const auto b = generateAndHash(second.path);
    for (const std::string& name : kPackFiles) EXPECT_EQ(a.count(name), 1u) << name << " is not generated";
    EXPECT_EQ(a, b);
}

// The sheet must be over 100000 bytes and begin with the 8-byte PNG signature.
TEST(DataPack, ContactSheetIsAPng) {
    const TempFolder dir("datagen-sheet");
    const fs::path sheet = dir / "sheet.png";
    const testsupport::ProgramResult run =
        testsupport::runProgram({ZEMRIK_DATAGEN_BINARY, "--contact-sheet", sheet.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes png = readBytes(sheet);
    ASSERT_GT(png.size(), 100000u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
}

// A PCX file decoded the strict way: runs never cross a scan line and the data ends exactly where the palette
// (8-bit) or the file (24-bit) does.
struct Pcx {
    // width and height come from inclusive window bounds in the header.
    int width = 0, height = 0, planes = 0, bytesPerLine = 0, bitsPerPlane = 0;
    Bytes pixels;  // planes x bytesPerLine bytes per row
    bool ok = false;
    std::string problem;
};

// Any problem returns at once with ok false and the pixels decoded so far.
Pcx decodePcx(const Bytes& file) {
    Pcx p;
    if (file.size() < 128 || file[0] != 10 || file[1] != 5 || file[2] != 1) {
        p.problem = "not a run-length encoded version 5 PCX";
        return p;
    }
    p.bitsPerPlane = file[3];
    // Bounds are inclusive: a window from 0 to 639 is 640 wide.
    p.width = u16At(file, 8) - u16At(file, 4) + 1;
    p.height = u16At(file, 10) - u16At(file, 6) + 1;
    p.planes = file[65];
    p.bytesPerLine = u16At(file, 66);
    // A line must be even and cover the width: a width of 641 needs at least 642 bytes per line.
    if (p.bytesPerLine % 2 != 0 || p.bytesPerLine < p.width) {
        p.problem = "bytes per line odd or short";
        return p;
    }
    // One plane means an 8-bit picture whose last 769 bytes are the 0x0C marker and the palette,
    // so pixel data must stop before them.
    const std::size_t end = p.planes == 1 ? file.size() - 769 : file.size();
    if (p.planes == 1 && (file.size() < 128 + 769 || file[end] != 0x0C)) {
        p.problem = "no palette marker";
        return p;
    }
    std::size_t at = 128;
    // Scan lines run plane after plane within each row, so a three-plane 640x360 picture has 1080
    // lines of bytesPerLine bytes each.
    for (int row = 0; row < p.height * p.planes; ++row) {
        int produced = 0;
        while (produced < p.bytesPerLine) {
            if (at >= end) {
                p.problem = "data ends early";
                return p;
            }
            int count = 1;
            std::uint8_t value = file[at++];
            // A byte with its top two bits set is a run: the low six bits give the count and the
            // next byte the value, so 0xC5 0x20 gives five 0x20 bytes.
            if (value >= 0xC0) {
                count = value & 0x3F;
                // A zero count, or a run marker as the last data byte, fails.
                if (count == 0 || at >= end) {
                    p.problem = "empty or cut run";
                    return p;
                }
                value = file[at++];
            }
            // With 3 bytes left on the line, a run of 5 fails here rather than flowing into the
            // next line.
            if (produced + count > p.bytesPerLine) {
                p.problem = "a run crosses a scan line";
                return p;
            }
            p.pixels.insert(p.pixels.end(), count, value);
            produced += count;
        }
    }
    // Every data byte must be used, so bytes left before the palette or the end of file fail.
    if (at != end) {
        p.problem = "data left over";
        return p;
    }
    p.ok = true;
    return p;
}

// Reads from the row's first plane; for a three-plane picture that is one channel only.
std::uint8_t pixel(const Pcx& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * p.bytesPerLine + x];
}

// Frame and Colour pictures are three-plane and the rest one-plane, as the test below requires.
enum class Kind { Frame, Colour, Matte, Sprite, Backdrop };
struct Expected {
    const char* file;
    Kind kind;
    int x, y;  // view position; the picture must fit inside 640x360 from there
};
// x and y place each picture in the 640x360 view, so galg at x 500 may be at most 140 wide.
const Expected kPictures[] = {{"cycle1.pcx", Kind::Frame, 0, 0},         {"cycle2.pcx", Kind::Frame, 0, 0},
                              {"cycle3.pcx", Kind::Frame, 0, 0},         {"cycle4.pcx", Kind::Frame, 0, 0},
                              {"cycle5.pcx", Kind::Frame, 0, 0},         {"cycle6.pcx", Kind::Frame, 0, 0},
                              {"voorjou2.pcx", Kind::Colour, 0, 146},    {"voorjoua.pcx", Kind::Matte, 0, 146},
                              {"mervillogo.pcx", Kind::Colour, 160, 62}, {"mervillogoa.pcx", Kind::Matte, 160, 62},
                              {"toverstok.pcx", Kind::Sprite, 20, 20},   {"pijl1.pcx", Kind::Sprite, 200, 60},
                              {"bezemride.pcx", Kind::Sprite, 300, 20},  {"pijl2.pcx", Kind::Sprite, 450, 160},
                              {"galg.pcx", Kind::Sprite, 500, 150},      {"handweg.pcx", Kind::Sprite, 400, 20},
                              {"pijl3.pcx", Kind::Sprite, 250, 80},      {"guillo.pcx", Kind::Sprite, 20, 150},
                              {"reet.pcx", Kind::Sprite, 178, 30},       {"story1.pcx", Kind::Sprite, 20, 180},
                              {"story2.pcx", Kind::Sprite, 220, 180},    {"story3.pcx", Kind::Sprite, 100, 280},
                              {"story4.pcx", Kind::Sprite, 250, 230},    {"story5.pcx", Kind::Sprite, 200, 280},
                              {"story6.pcx", Kind::Sprite, 250, 20},     {"disco2.pcx", Kind::Backdrop, 0, 0},
                              {"rule.pcx", Kind::Backdrop, 0, 0}};

TEST(DataPack, PicturesHaveTheDepthSizeAndPlaceTheShowNeeds) {
    std::map<std::string, Pcx> decoded;
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.file);
        const Pcx p = decodePcx(readBytes(dataDir() / e.file));
        ASSERT_TRUE(p.ok) << p.problem;
        const bool colour = e.kind == Kind::Frame || e.kind == Kind::Colour;
        EXPECT_EQ(p.bitsPerPlane, 8);
        EXPECT_EQ(p.planes, colour ? 3 : 1);
        EXPECT_LE(e.x + p.width, 640);
        EXPECT_LE(e.y + p.height, 360);
        if (e.kind == Kind::Frame || e.kind == Kind::Backdrop) {
            EXPECT_EQ(p.width, 640);
            EXPECT_EQ(p.height, 360);
        }
        // The histogram covers only the visible width, leaving out the padding up to bytesPerLine.
        int histogram[256] = {};
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) ++histogram[pixel(p, x, y)];
        }
        if (e.kind == Kind::Sprite) {
            // Ink on white paper: the border leaves the backdrop alone.
            EXPECT_EQ(pixel(p, 0, 0), 255);
            EXPECT_EQ(pixel(p, p.width - 1, p.height - 1), 255);
            int dark = 0;
            for (int v = 0; v < 64; ++v) dark += histogram[v];
            // Over 2% of the pixels must be darker than 64.
            EXPECT_GT(dark, p.width * p.height / 50) << "hardly any ink";
        }
        // A matte needs fully open pixels, fully closed ones and some in between.
        if (e.kind == Kind::Matte) {
            int soft = 0;
            for (int v = 1; v < 255; ++v) soft += histogram[v];
            EXPECT_GT(histogram[0], 0);
            EXPECT_GT(histogram[255], 0);
            EXPECT_GT(soft, 0) << "hard matte edges";
        }
        if (e.kind == Kind::Backdrop) {
            int lowBits[8] = {};
            // Pixels are grouped by the low three bits of their index; each of the 8 groups needs
            // over 5760, a fortieth of 230400 pixels.
            for (int v = 0; v < 256; ++v) lowBits[v & 7] += histogram[v];
            for (int k = 0; k < 8; ++k) EXPECT_GT(lowBits[k], 640 * 360 / 40) << "cycle colour " << k << " barely used";
        }
        decoded[e.file] = p;
    }
    // Each colour picture and its matte must be the same size.
    EXPECT_EQ(decoded["voorjou2.pcx"].width, decoded["voorjoua.pcx"].width);
    EXPECT_EQ(decoded["voorjou2.pcx"].height, decoded["voorjoua.pcx"].height);
    EXPECT_EQ(decoded["mervillogo.pcx"].width, decoded["mervillogoa.pcx"].width);
    EXPECT_EQ(decoded["mervillogo.pcx"].height, decoded["mervillogoa.pcx"].height);
}

TEST(DataPack, IntroFramesDifferFromEachOther) {
    // Starting from cycle6 makes the wrap from 6 back to 1 part of the comparison.
    Bytes previous = decodePcx(readBytes(dataDir() / "cycle6.pcx")).pixels;
    for (int i = 1; i <= 6; ++i) {
        const Bytes pixels = decodePcx(readBytes(dataDir() / ("cycle" + std::to_string(i) + ".pcx"))).pixels;
        EXPECT_NE(pixels, previous) << "cycle" << i;
        previous = pixels;
    }
}

// What turns in the loop (the windmill's sails above all) has to stay in sight under the bouquet of overlay 1:
// the pixels that change between consecutive cycle pictures lie where its matte lets the picture through.
TEST(DataPack, IntroLoopMovesOutsideTheFirstOverlay) {
    std::vector<Pcx> frames;
    for (int i = 1; i <= 6; ++i)
        frames.push_back(decodePcx(readBytes(dataDir() / ("cycle" + std::to_string(i) + ".pcx"))));
    const Pcx matte = decodePcx(readBytes(dataDir() / "voorjoua.pcx"));
    for (const Pcx& f : frames) ASSERT_TRUE(f.ok && f.width == 640 && f.height == 360 && f.planes == 3);
    // The matte covers the rows from 146 down, so it is 214 rows high.
    ASSERT_TRUE(matte.ok && matte.width == 640 && matte.height == 360 - 146);
    // The planes of a row follow one another, so channel c of pixel x in row y sits at (y * 3 + c)
    // * bytesPerLine + x.
    auto channel = [](const Pcx& p, int x, int y, int c) {
        return static_cast<int>(p.pixels[(static_cast<std::size_t>(y) * 3 + c) * p.bytesPerLine + x]);
    };
    int moving = 0, hidden = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool moves = false;
            // A pixel moves if any channel changes by more than 64 between any pair of
            // neighbouring frames, including 6 and 1.
            for (int i = 0; i < 6 && !moves; ++i) {
                for (int c = 0; c < 3; ++c)
                    moves |= std::abs(channel(frames[i], x, y, c) - channel(frames[(i + 1) % 6], x, y, c)) > 64;
            }
            if (!moves) continue;
            ++moving;
            // A moving pixel is hidden when it lies within the matte's rows and the matte there is
            // below 128.
            hidden += y >= 146 && pixel(matte, x, y - 146) < 128;
        }
    }
    EXPECT_GT(moving, 640 * 360 / 50) << "hardly anything moves in the loop";
    // Over 4608 pixels, a fiftieth of the view, must move, and under 1% of them may be hidden.
    EXPECT_LT(hidden, moving / 100) << hidden << " of " << moving << " moving pixels lie under the bouquet";
}

TEST(DataPack, MusicIs70SecondsOf44100HzStereoMp3) {
    const Bytes mp3 = readBytes(dataDir() / "tune.mp3");
    ASSERT_GT(mp3.size(), 4u);
    // Walk the MPEG-1 layer III frames: each header gives the frame's length; 1152 samples per frame.
    static constexpr int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    std::size_t at = 0, frames = 0;
    // Frames are walked from byte 0, so no tag may come first, and the last frame must end exactly
    // at the end of the file.
    while (at + 4 <= mp3.size()) {
        ASSERT_EQ(mp3[at], 0xFF) << "lost frame sync at byte " << at;
        // The lowest bit of the second byte is masked off and may take either value.
        ASSERT_EQ(mp3[at + 1] & 0xFE, 0xFA) << "not MPEG-1 layer III";
        // The top four bits of the third byte index the table, which gives kbit/s; both ends hold
        // 0, and that is rejected below.
        const int bitrate = kBitrates[mp3[at + 2] >> 4];
        ASSERT_EQ((mp3[at + 2] >> 2) & 3, 0) << "not 44100 Hz";
        ASSERT_NE(mp3[at + 3] >> 6, 3) << "mono";
        ASSERT_GT(bitrate, 0);
        // 144 times the bit rate over the sample rate, plus the padding bit: at 128 kbit/s that is
        // 417 bytes, or 418 when padded.
        at += 144 * bitrate * 1000 / 44100 + ((mp3[at + 2] >> 1) & 1);
        ++frames;
    }
    EXPECT_EQ(at, mp3.size());
    // 70 seconds is about 2680 frames of 1152 samples.
    const double seconds = frames * 1152 / 44100.0;
    EXPECT_GT(seconds, 69.5);
    EXPECT_LT(seconds, 71.0);
}

TEST(DataPack, TexturesAre256By256TopDownTga) {
    for (const char* name :
         {"zemrik.tga", "code.tga", "music.tga", "gfx.tga", "greets.tga", "thanks.tga", "delft.tga"}) {
        SCOPED_TRACE(name);
        const Bytes tga = readBytes(dataDir() / name);
        // 18 header bytes plus 3 per pixel of 256x256, so no image id, colour map or trailer can
        // fit.
        ASSERT_EQ(tga.size(), 18u + 3 * 65536);
        EXPECT_EQ(tga[0], 0);  // no image id
        EXPECT_EQ(tga[1], 0);  // no colour map
        EXPECT_EQ(tga[2], 2);  // uncompressed true colour
        EXPECT_EQ(u16At(tga, 12), 256);
        EXPECT_EQ(u16At(tga, 14), 256);
        EXPECT_EQ(tga[16], 24);
        EXPECT_EQ(tga[17], 0x20);  // first row at the top
    }
}

// --- third-party readers, when installed ---
bool haveTool(const char* name) {
    return testsupport::runShell("command -v " + std::string(name)).status == 0;
}

// What the command writes, both streams in their order.
std::string run(const std::string& command) {
    return testsupport::shellOutput(command + " 2>&1");
}

// The credits' textures are drawn for nearest-texel sampling at a distance: a mark (or a gap between marks)
// narrower than the texels a screen pixel spans is hit in one frame and missed in the next. Thin marks are
// found by an opening: what a w x h box cannot sweep inside the dark (or the light) texels is thinner than it.
double thinShare(const Bytes& tga, int w, int h) {
    std::vector<bool> dark(65536);
    for (std::size_t i = 0; i < dark.size(); ++i) {
        const std::uint8_t* p = &tga[18 + 3 * i];  // blue, green, red
        // Luma weights scaled by 1000; a texel is dark below 128 on a 0 to 255 scale.
        dark[i] = p[2] * 299 + p[1] * 587 + p[0] * 114 < 128000;
    }
    // A box filter over the texture as it repeats: all of the box set (erode) or any of it (dilate).
    auto sweep = [](const std::vector<bool>& in, int w, int h, bool all) {
        std::vector<bool> out(in.size());
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                bool v = all;
                for (int dy = -h / 2; dy <= h / 2; ++dy) {
                    for (int dx = -w / 2; dx <= w / 2; ++dx) {
                        const bool s = in[static_cast<std::size_t>(((y + dy) & 255) * 256 + ((x + dx) & 255))];
                        v = all ? v && s : v || s;
                    }
                }
                out[static_cast<std::size_t>(y * 256 + x)] = v;
            }
        }
        return out;
    };
    int thin = 0;
    // Dark marks and light gaps are each opened in turn.
    for (bool ink : {true, false}) {
        std::vector<bool> mask(dark.size());
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = dark[i] == ink;
        // Opening is an erode followed by a dilate; a texel in the mask but not in the opening
        // lies in a part too thin for the box.
        const std::vector<bool> opened = sweep(sweep(mask, w, h, true), w, h, false);
        for (std::size_t i = 0; i < mask.size(); ++i) thin += mask[i] && !opened[i];
    }
    return thin / 65536.0;
}

TEST(DataPack, CreditTexturesHaveNoMarksThinnerThanTheFlightResolves) {
    // Boards are read at one to two texels a pixel: no hairlines of under three texels.
    for (const char* name : {"zemrik.tga", "code.tga", "music.tga", "gfx.tga", "greets.tga", "thanks.tga"}) {
        EXPECT_LT(thinShare(readBytes(dataDir() / name), 3, 3), 0.01) << name;
    }
    // Pillars are seen at five to ten texels a pixel across, half that down (the tile is stored squeezed).
    EXPECT_LT(thinShare(readBytes(dataDir() / "delft.tga"), 13, 7), 0.02);
}

TEST(DataPackReaders, ImageMagickReadsEveryPictureAtItsSize) {
    // These readers are optional, so a missing tool skips the test rather than failing it.
    if (!haveTool("identify")) GTEST_SKIP() << "ImageMagick's identify is not installed";
    for (const Expected& e : kPictures) {
        const Pcx p = decodePcx(readBytes(dataDir() / e.file));
        const std::string out = run("identify -format '%wx%h' '" + (dataDir() / e.file).string() + "'");
        EXPECT_EQ(out, std::to_string(p.width) + "x" + std::to_string(p.height)) << e.file;
    }
    for (const char* name :
         {"zemrik.tga", "code.tga", "music.tga", "gfx.tga", "greets.tga", "thanks.tga", "delft.tga"}) {
        EXPECT_EQ(run("identify -format '%wx%h' '" + (dataDir() / name).string() + "'"), "256x256") << name;
    }
}

TEST(DataPackReaders, AssimpListsMeshesMaterialsAndTheCamera) {
    if (!haveTool("assimp")) GTEST_SKIP() << "assimp is not installed";
    const std::string out = run("assimp info '" + (dataDir() / "creds.3ds").string() + "'");
    // Returns the first number after "label:" in the output, or -1 if there is none.
    auto count = [&](const char* label) {
        std::smatch m;
        return std::regex_search(out, m, std::regex(std::string(label) + R"(:\s+(\d+))")) ? std::stoi(m[1]) : -1;
    };
    EXPECT_EQ(count("Cameras"), 1) << out;
    EXPECT_GT(count("Meshes"), 0) << out;
    EXPECT_GE(count("Materials"), 12) << out;
    for (const char* material : {"'zemrik'", "'thanks'", "'delft'", "'orange'"}) {
        EXPECT_NE(out.find(material), std::string::npos) << material;
    }
}

TEST(DataPackReaders, Mpg123ReadsTheWholeTune) {
    if (!haveTool("mpg123")) GTEST_SKIP() << "mpg123 is not installed";
    const std::string out = run("mpg123 -t '" + (dataDir() / "tune.mp3").string() + "'");
    // The decoded length in minutes and seconds: 70 s, or a hair under it.
    const bool seventy = out.find("[1:10] Decoding of") != std::string::npos;
    const bool almost = out.find("[1:09] Decoding of") != std::string::npos;
    EXPECT_TRUE(seventy || almost) << out;
    // "rror" matches both "Error" and "error".
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
}

}  // namespace
