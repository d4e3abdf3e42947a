// PNG frames through libpng, and a plain PCM WAV writer.
#include "platform/capture/imagefiles.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// libpng reports errors by longjmp; nothing with a destructor may live in the frame that calls setjmp.
static bool encodePng(std::FILE* file, const std::uint32_t* pixels, int width, int height, std::uint8_t* row,
                      const char** problem) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        *problem = "cannot start the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *problem = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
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

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    const char* problem = nullptr;
    if (!encodePng(file.get(), pixels, width, height, row.data(), &problem)) {
        error = path + ": " + problem;
        return false;
    }
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

static void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, std::string& error) {
    const std::uint64_t dataBytes = samples.size() * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) {
        error = path + ": too much audio for a WAV file";
        return false;
    }
    std::vector<std::uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    putLe(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(header, 16, 4);      // format chunk size
    putLe(header, 1, 2);       // PCM
    putLe(header, 2, 2);       // channels
    putLe(header, 44100, 4);   // frames per second
    putLe(header, 176400, 4);  // bytes per second
    putLe(header, 4, 2);       // bytes per frame
    putLe(header, 16, 2);      // bits per sample
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    putLe(header, static_cast<std::uint32_t>(dataBytes), 4);

    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
    // Samples are written little-endian whatever the host order.
    std::vector<std::uint8_t> block;
    block.reserve(1 << 16);
    for (std::size_t i = 0; ok && i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        block.push_back(static_cast<std::uint8_t>(value));
        block.push_back(static_cast<std::uint8_t>(value >> 8));
        if (block.size() >= (1 << 16) || i + 1 == samples.size()) {
            ok = std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
            block.clear();
        }
    }
    if (!ok || std::fflush(file.get()) != 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}
