// The PCX decoder: run-length rule, line layout, both depths, files from another writer, and
// every broken input failing cleanly with the picture left as it was.
#include "image/pcx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "image/pcx_writer.h"
#include "support/files.h"

namespace fs = std::filesystem;
using namespace pcxtest;

namespace {

// ZEMRIK_FIXTURES_DIR comes from the build as a compile-time definition.
const fs::path kFixtures = fs::path(ZEMRIK_FIXTURES_DIR) / "pcx";

// Decodes through the classic entry; loadPcx, which says why, must agree with it on the same input.
int decode(const std::vector<std::uint8_t>& bytes, PcxImage& image, std::string* error = nullptr) {
    // loadPcx works on a copy, so both decoders start from the same picture and their pixel
    // results can be compared afterwards.
    PcxImage told = image;
    const Result loaded = loadPcx(bytes, "test.pcx", told);
    // Given bytes and true, readPcx decodes the buffer. Later tests pass an empty buffer and false
    // to make it read the named file instead.
    const int result = readPcx("test.pcx", bytes, true, image);
    // A return of 1 means success and must match loadPcx's ok flag.
    EXPECT_EQ(result == 1, loaded.ok);
    EXPECT_EQ(told.pixels, image.pixels);
    if (error) *error = loaded.text();
    return result;
}

std::vector<std::uint8_t> testPalette() {
    std::vector<std::uint8_t> palette(768);
    // The 768 bytes hold 256 RGB entries. i*7+3 wraps modulo 256, so neighbouring bytes differ and
    // a shifted palette would be caught.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return palette;
}

// A picture the failure tests expect to survive untouched.
PcxImage sentinelImage() {
    PcxImage image;
    // A successful decode would not leave these values (depth 13 is never produced), so any write
    // by a failing decode shows up.
    image.pixels = {1, 2, 3};
    image.width = 11;
    image.height = 12;
    image.bits = 13;
    return image;
}

void expectUnchanged(const PcxImage& image) {
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(image.width, 11);
    EXPECT_EQ(image.height, 12);
    EXPECT_EQ(image.bits, 13);
}

TEST(Pcx, RunLengthRuleTakesC0AsALiteralAndRunsUpTo63) {
    // One 8-bit line of 65 pixels (66 bytes per line): 63 sevens from 0xFF, a literal 0xC0,
    // one 9 from 0xC1, then a padding byte that is dropped.
    std::vector<std::uint8_t> file = pcxHeader({.width = 65, .height = 1, .bytesPerLine = 66});
    // Decoded stream: 0xFF is a run count of 63 followed by the value 7; 0xC0 is taken as a
    // literal pixel; 0xC1 0x09 is a run of one 9; 0x55 fills the 66th byte and is dropped as
    // padding.
    for (std::uint8_t b : {0xFF, 0x07, 0xC0, 0xC1, 0x09, 0x55}) file.push_back(b);
    const std::vector<std::uint8_t> palette = testPalette();
    // The palette is accepted without the marker byte and is appended after the indices, so the
    // buffer holds 65 + 768 bytes.
    file.insert(file.end(), palette.begin(), palette.end());  // no 0x0C marker before it

    PcxImage image;
    ASSERT_EQ(decode(file, image), 1);
    EXPECT_EQ(image.width, 65);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.bits, 8);
    ASSERT_EQ(image.pixels.size(), 65u + 768u);
    for (int i = 0; i < 63; ++i) ASSERT_EQ(image.pixels[i], 7) << i;
    EXPECT_EQ(image.pixels[63], 0xC0);
    EXPECT_EQ(image.pixels[64], 9);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), image.pixels.begin() + 65));
}

TEST(Pcx, OddWidthRowsHoldExactlyWidthBytesAndOffsetOriginsCount) {
    // bytesPerLine 8 for width 7 adds one padding byte per line. The decoded width stays 7 with
    // the origin at (100, 5), so size is measured from the minimum corner.
    const PcxLayout layout{.width = 7, .height = 3, .bytesPerLine = 8, .xMin = 100, .yMin = 5};
    std::vector<std::uint8_t> indices(21);
    // Indices run from 190 to 210 and cross 0xC0, so values that collide with run markers are
    // included.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(190 + i);
    const std::vector<std::uint8_t> file = encode8(layout, indices, testPalette());

    PcxImage image;
    ASSERT_EQ(decode(file, image), 1);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 3);
    ASSERT_EQ(image.pixels.size(), 21u + 768u);
    EXPECT_TRUE(std::equal(indices.begin(), indices.end(), image.pixels.begin()));
}

TEST(Pcx, TwentyFourBitPlanesBecomeRedGreenBlueTriples) {
    const PcxLayout layout{.width = 5, .height = 2};  // 6 bytes per plane line: one padding byte
    std::vector<std::uint8_t> rgb(30);
    // The channel offset of (i % 3) * 80 keeps red, green and blue values apart, so a plane mix-up
    // would show.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 9 + (i % 3) * 80);
    const std::vector<std::uint8_t> file = encode24(layout, rgb);

    PcxImage image;
    ASSERT_EQ(decode(file, image), 1);
    EXPECT_EQ(image.bits, 24);
    // The three planes come back interleaved as RGB triples: 5 * 2 * 3 = 30 bytes.
    EXPECT_EQ(image.pixels, rgb);
}

TEST(Pcx, ARunPastTheLineEndIsCutThereAndTheNextLineGoesOn) {
    // Two lines of 4 bytes: the first line's run of 6 fills only its last 2 bytes.
    std::vector<std::uint8_t> file = pcxHeader({.width = 4, .height = 2, .bytesPerLine = 4});
    // After 01 and 02, the pair C6 03 asks for six 3s, but the line has room for only two. The
    // second line starts fresh at 04 rather than carrying the leftover run.
    for (std::uint8_t b : {0x01, 0x02, 0xC6, 0x03, 0x04, 0x05, 0x06, 0x07}) file.push_back(b);
    // The 768 zero bytes give the 8-bit path the palette room it requires.
    file.resize(file.size() + 768, 0);
    PcxImage image;
    ASSERT_EQ(decode(file, image), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 8),
              (std::vector<std::uint8_t>{1, 2, 3, 3, 4, 5, 6, 7}));
}

TEST(Pcx, OtherDepthsGiveTheSizeAndNoPixels) {
    // One bit per plane in four planes is reported as depth 4. The decode succeeds with width and
    // height set, and the sentinel pixels are cleared, not kept.
    std::vector<std::uint8_t> file = pcxHeader({.width = 16, .height = 2, .bitsPerPlane = 1, .planes = 4});
    file.resize(file.size() + 64, 0);
    PcxImage image = sentinelImage();
    ASSERT_EQ(decode(file, image), 1);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bits, 4);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(Pcx, BadHeadersFailWithAMessageAndLeaveThePictureAlone) {
    // Every case below patches this file. The offsets are standard PCX: 0 manufacturer, 1 version,
    // 3 bits per plane, 4/6 Xmin/Ymin, 8/10 Xmax/Ymax, 66 bytes per line, all 16-bit
    // little-endian.
    const std::vector<std::uint8_t> good = encode8({.width = 4, .height = 2}, std::vector<std::uint8_t>(8, 1), {});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> values) {
        std::vector<std::uint8_t> bytes = good;
        // The patch overwrites bytes starting at the given offset. For example, {5, 0} sets Xmin
        // to 5, above this file's Xmax of 3.
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    const std::vector<Case> cases{
        {"version 3", patched(1, {3}), "test.pcx: not a version 5 PCX file"},
        {"manufacturer 11", patched(0, {11}), "test.pcx: not a version 5 PCX file"},
        {"empty file", {}, "test.pcx: not a version 5 PCX file"},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), "truncated header"},
        {"Xmax below Xmin", patched(4, {5, 0}), "is not positive"},
        {"Ymax below Ymin", patched(6, {5, 0}), "is not positive"},
        {"line shorter than width", patched(66, {3, 0}), "too short for width"},
        {"no bytes per line", patched(66, {0, 0}), "too short for width"},
        {"24 bits in one plane", patched(3, {24}), "too short for width"},
        {"no room for the palette", std::vector<std::uint8_t>(good.begin(), good.begin() + 140),
         "too short to hold a palette"},
        {"huge picture", patched(8, {0xFF, 0xFF, 0xFF, 0xFF}), "too large"},
        {"many lines, little data", patched(10, {0xFF, 0x0F}), "truncated pixel data"},
    };
    for (const Case& c : cases) {
        PcxImage image = sentinelImage();
        std::string error;
        EXPECT_EQ(decode(c.bytes, image, &error), 0) << c.what;
        // Only a fragment is matched, because the full message also carries the file name and
        // details.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        expectUnchanged(image);
    }
}

TEST(Pcx, EveryTruncationOfTheEncodedDataFails) {
    // 24-bit files carry nothing after their pixel data, so every shorter prefix ends early.
    const std::vector<std::uint8_t> file = testsupport::readBytes(kFixtures / "runs-71x3-truecolor.pcx");
    ASSERT_GT(file.size(), 128u);
    for (std::size_t size = 0; size < file.size(); ++size) {
        PcxImage image = sentinelImage();
        std::string error;
        const std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_EQ(decode(prefix, image, &error), 0) << size;
        expectUnchanged(image);
    }
    // An 8-bit file cut inside its pixel data, with too little left to reach the palette.
    std::mt19937 random(99);
    std::vector<std::uint8_t> noise(64 * 40);
    for (std::uint8_t& v : noise) v = static_cast<std::uint8_t>(random());
    const std::vector<std::uint8_t> whole = encode8({.width = 64, .height = 40}, noise, testPalette());
    PcxImage image = sentinelImage();
    std::string error;
    // 128 header bytes plus 1000 data bytes cannot hold 2560 noise pixels: random values rarely
    // form runs, and values of 0xC0 and above need two bytes each.
    EXPECT_EQ(decode(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 128 + 1000), image, &error), 0);
    EXPECT_NE(error.find("truncated pixel data"), std::string::npos) << error;
    expectUnchanged(image);
}

TEST(Pcx, CommittedBrokenFilesFail) {
    for (const char* name : {"truncated-24bit.pcx", "huge-header.pcx"}) {
        PcxImage image;
        std::string error;
        // An empty buffer with false makes readPcx open the file by path.
        EXPECT_EQ(readPcx((kFixtures / name).string(), {}, false, image), 0) << name;
        // report fills error and returns false on failure, and the message must name the file.
        EXPECT_FALSE(loadPcx((kFixtures / name).string(), image).report(error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(Pcx, CorruptedBytesNeverBreakTheDecoder) {
    // Under the sanitizers this shows the reads stay inside the file; here it checks sizes.
    std::mt19937 random(1234);
    for (const char* name : {"runs-71x3-truecolor.pcx", "runs-71x3-palette.pcx", "gradient-7x5-palette.pcx"}) {
        const std::vector<std::uint8_t> file = testsupport::readBytes(kFixtures / name);
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> bytes = file;
            // Each round overwrites one to four random bytes, then the resize drops up to 15 bytes
            // from the end.
            for (int flips = 1 + round % 4; flips > 0; --flips) {
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            }
            bytes.resize(bytes.size() - random() % 16);
            PcxImage image;
            // Only depths 8 and 24 carry pixels. For these, the buffer size must match the header:
            // count + 768 for 8-bit, count * 3 for 24-bit.
            if (decode(bytes, image) == 1 && (image.bits == 8 || image.bits == 24)) {
                const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
                ASSERT_EQ(image.pixels.size(), image.bits == 8 ? count + 768 : count * 3);
            }
        }
    }
}

TEST(Pcx, MissingFileNamesThePath) {
    PcxImage image = sentinelImage();
    std::string error;
    EXPECT_EQ(readPcx("no/such/file.pcx", {}, false, image), 0);
    EXPECT_FALSE(loadPcx("no/such/file.pcx", image).report(error));
    EXPECT_NE(error.find("no/such/file.pcx: cannot open"), std::string::npos) << error;
    expectUnchanged(image);
}

// Reads a plain (P3) PPM: ImageMagick's own decoding of a fixture.
std::vector<std::uint8_t> readPpm(const fs::path& path, int& width, int& height) {
    std::ifstream file(path);
    std::string magic;
    int maxValue = 0;
    // The reader takes the P3 header fields in order and checks neither the magic string nor the
    // maximum value.
    file >> magic >> width >> height >> maxValue;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::uint8_t& v : rgb) {
        int value = 0;
        file >> value;
        v = static_cast<std::uint8_t>(value);
    }
    return rgb;
}

TEST(Pcx, PicturesWrittenByImageMagickDecodeAsImageMagickReadsThem) {
    for (const char* name :
         {"gradient-7x5-truecolor", "runs-71x3-truecolor", "gradient-7x5-palette", "runs-71x3-palette"}) {
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = readPpm(kFixtures / (std::string(name) + ".ppm"), width, height);
        PcxImage image;
        ASSERT_EQ(readPcx((kFixtures / (std::string(name) + ".pcx")).string(), {}, false, image), 1) << name;
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        const std::size_t count = static_cast<std::size_t>(width) * height;
        if (image.bits == 24) {
            EXPECT_EQ(image.pixels, rgb) << name;
            continue;
        }
        ASSERT_EQ(image.bits, 8) << name;
        ASSERT_EQ(image.pixels.size(), count + 768);
        // The palette follows the indices, and index * 3 picks that entry's RGB triple, which must
        // equal ImageMagick's decoded pixel.
        const std::uint8_t* colours = image.pixels.data() + count;
        for (std::size_t p = 0; p < count; ++p) {
            for (int channel = 0; channel < 3; ++channel) {
                ASSERT_EQ(colours[image.pixels[p] * 3 + channel], rgb[p * 3 + channel]) << name << " pixel " << p;
            }
        }
    }
}

}  // namespace
