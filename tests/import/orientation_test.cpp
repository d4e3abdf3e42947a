// Photos stand upright: the EXIF orientation of a JPEG (all eight values, either byte order) is
// applied to the pictures and textures the import makes, and a damaged Exif segment is ignored.
#include <gtest/gtest.h>

#include <fstream>

#include "base/datafiles.h"
#include "image/pcx.h"
#include "tests/import/program_run.h"
#include "tools/import/orientation.h"

namespace {

using namespace importtest;
using Bytes = std::vector<std::uint8_t>;

// An APP1 Exif segment whose first directory holds the given entries (tag, type, count, value),
// in little-endian ("II") or big-endian ("MM") order.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};
Bytes exifSegment(const std::vector<Entry>& entries, bool bigEndian) {
    Bytes tiff;
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            tiff.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);
    put(static_cast<std::uint32_t>(entries.size()), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 2);  // a SHORT sits in the first two bytes of the value field
        put(0, 2);
    }
    put(0, 4);  // no next directory
    Bytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    for (std::uint8_t b : tiff) segment.push_back(b);
    const std::size_t length = segment.size() - 2;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length);
    return segment;
}

// The JPEG with the segment put right after its start marker.
Bytes withSegment(const Bytes& jpeg, const Bytes& segment) {
    Bytes out;
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
        if (i == 2) {
            for (std::uint8_t b : segment) out.push_back(b);
        }
        out.push_back(jpeg[i]);
    }
    return out;
}

const Bytes kBareJpeg = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};

TEST(ImportOrientation, TheExifSegmentIsReadWithinItsBytes) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool big : {false, true}) {
            const Bytes jpeg = withSegment(
                kBareJpeg,
                exifSegment({{0x010F, 2, 4, 0}, {0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}}, big));
            EXPECT_EQ(jpegOrientation(jpeg.data(), jpeg.size()), orientation) << orientation << (big ? " MM" : " II");
        }
    }
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes good = exifSegment({{0x0112, 3, 1, 6}}, false);
    Bytes cut = withSegment(kBareJpeg, good);
    cut.resize(20);
    Bytes farDirectory = good;
    farDirectory[14] = 0xF0;  // the first directory's offset past the segment
    Bytes manyEntries = exifSegment({{0x010F, 2, 4, 0}}, false);
    manyEntries[18] = 0xFF;  // more entries than the segment holds, none of them the orientation
    Bytes longSegment = good;
    longSegment[2] = 0x7F;  // a length past the end of the file
    const std::vector<Case> cases = {
        {"no Exif", kBareJpeg},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}},
        {"an orientation of 9", withSegment(kBareJpeg, exifSegment({{0x0112, 3, 1, 9}}, false))},
        {"an orientation of 0", withSegment(kBareJpeg, exifSegment({{0x0112, 3, 1, 0}}, true))},
        {"the orientation as a LONG", withSegment(kBareJpeg, exifSegment({{0x0112, 4, 1, 6}}, false))},
        {"cut inside the segment", cut},
        {"a directory past the segment", withSegment(kBareJpeg, farDirectory)},
        {"more entries than bytes", withSegment(kBareJpeg, manyEntries)},
        {"a segment longer than the file", withSegment(kBareJpeg, longSegment)},
        {"Exif after the scan",
         [&] {
             Bytes late(kBareJpeg.begin(), kBareJpeg.end() - 2);
             for (std::uint8_t b : good) late.push_back(b);
             late.push_back(0xFF);
             late.push_back(0xD9);
             return late;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(jpegOrientation(c.file.data(), c.file.size()), 1) << c.what;
    EXPECT_EQ(jpegOrientation(nullptr, 0), 1);
}

TEST(ImportOrientation, EveryOrientationComesOutUpright) {
    Workspace work("import-orientation");
    std::string output;
    // Upright: 64x32, red top left, green top right, blue bottom left, white bottom right.
    ASSERT_EQ(run(work.path,
                  "convert -size 64x32 xc:white -fill red -draw 'rectangle 0,0 31,15' -fill lime -draw 'rectangle "
                  "32,0 63,15' -fill blue -draw 'rectangle 0,16 31,31' upright.png",
                  output),
              0)
        << output;
    // How a camera stores the upright picture under each orientation: the inverse of what the
    // orientation asks the viewer to do.
    const char* const stored[9] = {
        nullptr, "", "-flop", "-rotate 180", "-flip", "-transpose", "-rotate -90", "-transverse", "-rotate 90"};
    const char* const said[9] = {nullptr,
                                 "",
                                 " turned upright by its EXIF orientation 2 (mirrored left to right)",
                                 " turned upright by its EXIF orientation 3 (a half turn)",
                                 " turned upright by its EXIF orientation 4 (mirrored top to bottom)",
                                 " turned upright by its EXIF orientation 5 (mirrored across its diagonal)",
                                 " turned upright by its EXIF orientation 6 (a quarter turn clockwise)",
                                 " turned upright by its EXIF orientation 7 (mirrored across its other diagonal)",
                                 " turned upright by its EXIF orientation 8 (a quarter turn anticlockwise)"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        ASSERT_EQ(run(work.path, std::string("convert upright.png ") + stored[orientation] + " -quality 98 stored.jpg",
                      output),
                  0)
            << output;
        Bytes jpeg;
        std::string error;
        ASSERT_TRUE(readFileBytes(work.file("stored.jpg"), jpeg).report(error)) << error;
        const Bytes tagged = withSegment(
            jpeg, exifSegment({{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}}, orientation % 2 == 0));
        std::ofstream(work.file("photo.jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(tagged.data()), static_cast<std::streamsize>(tagged.size()));
        // An overlay keeps its size, so the picture's shape shows too.
        ASSERT_EQ(run(work.path, "zemrik-import photo.jpg data/voorjou2.pcx", output), 0) << output;
        EXPECT_EQ(output,
                  std::string("voorjou2.pcx: 64x32 JPEG") + said[orientation] + ", contain-fit to 64x32, 24-bit\n");
        PcxImage image;
        ASSERT_TRUE(loadPcx(work.file("data/voorjou2.pcx"), image).report(error)) << error;
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 32);
        const auto at = [&](int x, int y) {
            const std::size_t p = (static_cast<std::size_t>(y) * 64 + x) * 3;
            return std::array<int, 3>{image.pixels[p], image.pixels[p + 1], image.pixels[p + 2]};
        };
        const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(got[c] - want[c]) > 40) return false;
            }
            return true;
        };
        EXPECT_TRUE(near(at(8, 4), {255, 0, 0}));
        EXPECT_TRUE(near(at(56, 4), {0, 255, 0}));
        EXPECT_TRUE(near(at(8, 28), {0, 0, 255}));
        EXPECT_TRUE(near(at(56, 28), {255, 255, 255}));
        // A texture from the same photo is turned the same way: red at its top left.
        ASSERT_EQ(run(work.path, "zemrik-import photo.jpg data/crate.tga", output), 0) << output;
        Bytes tga;
        ASSERT_TRUE(readFileBytes(work.file("data/crate.tga"), tga).report(error)) << error;
        ASSERT_EQ(tga.size(), 18u + 3u * 256u * 256u);
        EXPECT_TRUE(near({tga[18 + 2], tga[18 + 1], tga[18]}, {255, 0, 0}));
    }
}

}  // namespace
