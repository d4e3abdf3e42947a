// PNG frames through libpng into memory, and a plain PCM WAV writer; both reach the disk through PendingFile.
#include "platform/capture/imagefiles.h"

#include <png.h>

#include <csetjmp>

#include "base/pendingfile.h"
#include "base/view.h"

namespace {

// Carries the caller's output vector to appendBytes through libpng's io pointer, so the PNG is
// built in memory rather than in a file.
struct PngSink {
    std::vector<std::uint8_t>* out;
};

// Called by libpng for each chunk of encoded output; the bytes are appended in the order libpng
// emits them.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + size);
}

// The output is a vector in memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// libpng's default handlers print to standard error; our caller reports failures in its own words.
void stopOnError(png_structp png, png_const_charp) {
    // Jumps back to the setjmp in encodeRows, which destroys the libpng structs and returns false.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

// libpng reports errors by longjmp; nothing with a destructor may live in the frame that calls setjmp.
static bool encodeRows(PngSink* sink, const std::uint32_t* pixels, int width, int height, std::uint8_t* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero only when stopOnError jumps back here during any later libpng call in
    // this function.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, appendBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Each 0x00RRGGBB pixel becomes three bytes and its top byte is dropped: 0x00112233 gives
    // 0x11, 0x22, 0x33.
    for (int y = 0; y < height; ++y) {
        // The row offset is computed in size_t so that height times width cannot overflow int.
        const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(in[x] >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(in[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out) {
    out.clear();
    // The row buffer lives here, not in encodeRows, because a longjmp there would skip its
    // destructor; a width of 640 gives 1920 bytes.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    PngSink sink{&out};
    return encodeRows(&sink, pixels, width, height, row.data());
}

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(pixels, width, height, bytes)) {
        error = path + ": PNG encoding failed";
        return false;
    }
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

// Least significant byte first: 0x12345678 over 4 bytes gives 78 56 34 12.
static void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool writeWav(const std::string& path, const std::int16_t* samples, std::size_t count, std::string& error) {
    // count is individual samples, both channels included, at two bytes each.
    const std::uint64_t dataBytes = std::uint64_t{count} * 2;
    // The RIFF size field holds 36 + dataBytes in 32 bits, so the data must leave room for those
    // 36 bytes.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        error = path + ": too much audio for a WAV file";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size excludes its own 8-byte header: "WAVE", the 24-byte format chunk and the
    // 8-byte data header make 36.
    putLe(bytes, static_cast<std::uint32_t>(36 + dataBytes), 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(bytes, 16, 4);                            // format chunk size
    putLe(bytes, 1, 2);                             // PCM
    putLe(bytes, 2, 2);                             // channels
    putLe(bytes, kSampleRate, 4);                   // frames per second
    putLe(bytes, kSampleRate * kBytesPerFrame, 4);  // bytes per second
    putLe(bytes, kBytesPerFrame, 2);                // bytes per frame
    putLe(bytes, 16, 2);                            // bits per sample
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    putLe(bytes, static_cast<std::uint32_t>(dataBytes), 4);
    // Samples are written little-endian whatever the host order.
    for (std::size_t i = 0; i < count; ++i) putLe(bytes, static_cast<std::uint16_t>(samples[i]), 2);
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}
