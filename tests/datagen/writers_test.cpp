// The generator's file writers: PCX run-length encoding with its traps, and the TGA layout the demo reads.
#include <gtest/gtest.h>

#include "tools/datagen/pack.h"

namespace {

using datagen::Bytes;

Bytes body(const Bytes& file, std::size_t from, std::size_t to) {
    return Bytes(file.begin() + from, file.begin() + to);
}

TEST(PcxWriter, EscapesHighBytesPadsOddRowsAndEndsWithThePalette) {
    // 3 x 2: a literal 0xC0 and 0xC5 must go out as runs of one; the row is padded to 4 bytes.
    const datagen::GreyImage image{3, 2, {0xC0, 0xC5, 7, 7, 7, 7}};
    std::uint8_t palette[768];
    datagen::greyPalette(palette);
    const Bytes file = datagen::encodePcx8(image, palette);
    ASSERT_EQ(file.size(), 128u + 9 + 769);
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(file[8] | (file[9] << 8), 2);    // Xmax
    EXPECT_EQ(file[10] | (file[11] << 8), 1);  // Ymax
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[66] | (file[67] << 8), 4);  // even bytes per line
    EXPECT_EQ(body(file, 128, 137), (Bytes{0xC1, 0xC0, 0xC1, 0xC5, 0x07, 0x00, 0xC3, 0x07, 0x00}));
    EXPECT_EQ(file[137], 0x0C);
    EXPECT_EQ(file[137 + 1 + 3 * 200], 200);
}

TEST(PcxWriter, SplitsLongRunsAtSixtyThree) {
    const datagen::GreyImage image{100, 1, Bytes(100, 0x55)};
    std::uint8_t palette[768] = {};
    const Bytes file = datagen::encodePcx8(image, palette);
    EXPECT_EQ(body(file, 128, 132), (Bytes{0xFF, 0x55, 0xC0 | 37, 0x55}));
}

TEST(PcxWriter, WritesRedGreenBluePlanesPerScanLine) {
    const datagen::RgbImage image{2, 1, {1, 2, 3, 4, 5, 6}};
    const Bytes file = datagen::encodePcx24(image);
    EXPECT_EQ(file[65], 3);
    EXPECT_EQ(file[66] | (file[67] << 8), 2);
    EXPECT_EQ(body(file, 128, file.size()), (Bytes{1, 4, 2, 5, 3, 6}));
}

TEST(TgaWriter, StoresBlueGreenRedFromTheTopRow) {
    const datagen::RgbImage image{1, 2, {10, 20, 30, 40, 50, 60}};
    const Bytes file = datagen::encodeTga(image);
    ASSERT_EQ(file.size(), 18u + 6);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[12] | (file[13] << 8), 1);
    EXPECT_EQ(file[14] | (file[15] << 8), 2);
    EXPECT_EQ(file[16], 24);
    EXPECT_EQ(file[17], 0x20);
    EXPECT_EQ(body(file, 18, 24), (Bytes{30, 20, 10, 60, 50, 40}));
}

}  // namespace
