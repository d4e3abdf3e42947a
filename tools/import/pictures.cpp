// Pictures in (PNG, JPEG, BMP, GIF, TGA, PCX) and the show's pictures and textures out: decoded by
// stb_image, resized by stb_image_resize in linear light, written by the data pack's own writers.
#include "pictures.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "../datagen/pack.h"
#include "base/datafiles.h"
#include "base/pendingfile.h"
#include "base/view.h"
#include "image/pcx.h"
#include "orientation.h"

namespace {

// A decoded source: red, green, blue, alpha per pixel, rows from the top.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string kind;    // "1920x1080 JPEG", for the summary
    bool alpha = false;  // some pixel is not fully opaque
};

constexpr std::int64_t kMaxSourcePixels = std::int64_t{1} << 26;  // 8192 x 8192

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

const char* formatName(const std::vector<std::uint8_t>& b) {
    const auto starts = [&](std::initializer_list<int> magic) {
        if (b.size() < magic.size()) return false;
        std::size_t i = 0;
        for (int m : magic) {
            if (b[i++] != m) return false;
        }
        return true;
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "PNG";
    if (starts({0xFF, 0xD8, 0xFF})) return "JPEG";
    if (starts({'B', 'M'})) return "BMP";
    if (starts({'G', 'I', 'F'})) return "palette GIF";
    if (starts({'8', 'B', 'P', 'S'})) return "PSD";
    if (starts({'P'}) && b.size() > 1 && b[1] >= '1' && b[1] <= '6') return "PNM";
    return "TGA";  // the one format stb reads that has no magic number
}

// How many pictures a GIF file holds: its blocks walked to the trailer (or to where the bytes end),
// counting image descriptors; an animation gives 2 or more.
int gifFrames(const std::vector<std::uint8_t>& b) {
    if (b.size() < 13) return 0;
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // global colour table
    // Data sub-blocks: a length byte, that many bytes, until a length of 0.
    const auto skipSubBlocks = [&]() {
        while (at < b.size() && b[at] != 0) at += 1u + b[at];
        ++at;
    };
    int frames = 0;
    while (at < b.size()) {
        const std::uint8_t block = b[at++];
        if (block == 0x2C) {
            ++frames;
            if (b.size() - std::min(at, b.size()) < 9) break;
            const std::uint8_t flags = b[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);  // local colour table
            ++at;                                             // the LZW code size
            skipSubBlocks();
        } else if (block == 0x21) {
            ++at;  // the extension's label
            skipSubBlocks();
        } else {
            break;  // the trailer, or bytes that are no block
        }
    }
    return frames;
}

// The show's own format back in: 8-bit through its palette, 24-bit, and the 32-bit (four plane)
// files image editors write, read as one 8-bit picture four planes wide and then split.
Result readPcxSource(const std::string& path, const std::vector<std::uint8_t>& bytes, Rgba& out) {
    PcxHeader header;
    if (!readPcxHeader(bytes, header) || header.manufacturer != 10 || header.version != 5) {
        return Result::failure(path, "not a version 5 PCX file");
    }
    std::vector<std::uint8_t> file = bytes;
    const bool fourPlanes = header.bitsPerPlane == 8 && header.planes == 4;
    if (fourPlanes) {
        const int wide = header.lineLength() - 1;
        file[4] = file[5] = 0;  // Xmin 0, Xmax one line of all planes
        file[8] = static_cast<std::uint8_t>(wide & 0xFF);
        file[9] = static_cast<std::uint8_t>(wide >> 8);
        file[65] = 1;
        file[66] = static_cast<std::uint8_t>(header.lineLength() & 0xFF);
        file[67] = static_cast<std::uint8_t>(header.lineLength() >> 8);
        if (header.lineLength() > 65535) {
            return Result::failure(path, "PCX line too long");
        }
    }
    PcxImage image;
    if (Result loaded = loadPcx(file, path, image); !loaded) return loaded;
    if (image.pixels.empty()) {
        return Result::failure(path,
                               "a " + std::to_string(image.bits) + "-bit PCX picture, which the import cannot read");
    }
    const int width = header.width(), height = header.height();
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* to = &out.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const std::size_t p = static_cast<std::size_t>(y) * width + x;
            if (fourPlanes) {
                const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
                for (int c = 0; c < 4; ++c) to[c] = row[c * header.bytesPerLine + x];
            } else if (image.bits == 8) {
                const std::uint8_t* palette = &image.pixels[static_cast<std::size_t>(width) * height];
                std::memcpy(to, palette + 3 * image.pixels[p], 3);
                to[3] = 255;
            } else {
                std::memcpy(to, &image.pixels[3 * p], 3);
                to[3] = 255;
            }
        }
    }
    out.kind = sizeText(width, height) + " " + std::to_string(header.bits()) + "-bit PCX";
    return Result::success();
}

Result readSource(const std::string& path, Rgba& out, std::vector<std::string>& notes) {
    std::vector<std::uint8_t> bytes;
    if (Result read = readFileBytes(path, bytes); !read) return read;
    if (!bytes.empty() && bytes[0] == 10) {
        if (Result read = readPcxSource(path, bytes, out); !read) return read;
    } else {
        const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
        int width = 0, height = 0, channels = 0;
        if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
            return Result::failure(path,
                                   std::string("not a picture the import reads (PNG, JPEG, BMP, GIF, TGA or PCX): ") +
                                       stbi_failure_reason());
        }
        if (std::int64_t{width} * height > kMaxSourcePixels) {
            return Result::failure(path, "a picture of " + sizeText(width, height) +
                                             " is too large: the import reads at most 67108864 pixels (8192x8192)");
        }
        const bool deep = stbi_is_16_bit_from_memory(bytes.data(), length);
        out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        if (deep) {
            stbi_us* data = stbi_load_16_from_memory(bytes.data(), length, &width, &height, &channels, 4);
            if (!data) {
                return Result::failure(path, std::string("cannot decode: ") + stbi_failure_reason());
            }
            for (std::size_t i = 0; i < out.pixels.size(); ++i) {
                out.pixels[i] = static_cast<std::uint8_t>((data[i] * 255u + 32767u) / 65535u);
            }
            stbi_image_free(data);
        } else {
            stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
            if (!data) {
                return Result::failure(path, std::string("cannot decode: ") + stbi_failure_reason());
            }
            std::memcpy(out.pixels.data(), data, out.pixels.size());
            stbi_image_free(data);
        }
        const int orientation =
            std::strcmp(formatName(bytes), "JPEG") == 0 ? jpegOrientation(bytes.data(), bytes.size()) : 1;
        applyOrientation(orientation, width, height, out.pixels);
        out.width = width;
        out.height = height;
        out.kind = sizeText(width, height) + (deep ? " 16-bit " : " ") + formatName(bytes);
        if (orientation != 1) {
            out.kind += std::string(" turned upright by its EXIF orientation ") + std::to_string(orientation) + " (" +
                        orientationText(orientation) + ")";
        }
        if (std::strcmp(formatName(bytes), "palette GIF") == 0) {
            const int frames = gifFrames(bytes);
            if (frames > 1) {
                notes.push_back(path + ": an animation of " + std::to_string(frames) +
                                " pictures: the import takes the first; the show draws still pictures");
            }
        }
    }
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) {
        if (out.pixels[i] != 255) {
            out.alpha = true;
            break;
        }
    }
    if (out.alpha) out.kind += " with alpha";
    return Result::success();
}

// Resizes the source into width x height by the fit: cover crops the source to the target's
// shape, contain centres the whole source on a background of `pad` (red, green, blue, alpha).
Rgba resize(const Rgba& source, int width, int height, Fit fit, const std::uint8_t pad[4]) {
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = pad[i % 4];
    int cropX = 0, cropY = 0, cropW = source.width, cropH = source.height;
    int toX = 0, toY = 0, toW = width, toH = height;
    const double sourceAspect = static_cast<double>(source.width) / source.height;
    const double targetAspect = static_cast<double>(width) / height;
    if (fit == Fit::Cover) {
        if (sourceAspect > targetAspect) {
            cropW = std::max(1, static_cast<int>(std::lround(source.height * targetAspect)));
            cropX = (source.width - cropW) / 2;
        } else {
            cropH = std::max(1, static_cast<int>(std::lround(source.width / targetAspect)));
            cropY = (source.height - cropH) / 2;
        }
    } else if (sourceAspect > targetAspect) {
        toH = std::max(1, static_cast<int>(std::lround(width / sourceAspect)));
        toY = (height - toH) / 2;
    } else {
        toW = std::max(1, static_cast<int>(std::lround(height * sourceAspect)));
        toX = (width - toW) / 2;
    }
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(toW) * toH * 4);
    const std::uint8_t* from = &source.pixels[(static_cast<std::size_t>(cropY) * source.width + cropX) * 4];
    stbir_resize_uint8_srgb(from, cropW, cropH, source.width * 4, scaled.data(), toW, toH, toW * 4, 4, 3, 0);
    for (int y = 0; y < toH; ++y) {
        std::memcpy(&out.pixels[(static_cast<std::size_t>(toY + y) * width + toX) * 4],
                    &scaled[static_cast<std::size_t>(y) * toW * 4], static_cast<std::size_t>(toW) * 4);
    }
    return out;
}

// Rec. 709 luma of one pixel, 0 to 255.
std::uint8_t luma(const std::uint8_t* p) {
    return static_cast<std::uint8_t>(std::lround(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]));
}

// The pixel laid over a plain background of grey level `under` by its alpha.
std::uint8_t over(std::uint8_t value, std::uint8_t alpha, int under) {
    return static_cast<std::uint8_t>((value * alpha + under * (255 - alpha) + 127) / 255);
}

datagen::RgbImage toRgb(const Rgba& image) {
    datagen::RgbImage out{image.width, image.height, {}};
    out.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) out.pixels.push_back(image.pixels[i + c]);
    }
    return out;
}

// The largest size, at most the source's own, that keeps its shape and fits width x height.
void shrinkToFit(int sourceWidth, int sourceHeight, int roomWidth, int roomHeight, int& width, int& height) {
    const double scale =
        std::min({1.0, static_cast<double>(roomWidth) / sourceWidth, static_cast<double>(roomHeight) / sourceHeight});
    width = std::clamp(static_cast<int>(std::floor(sourceWidth * scale + 1e-9)), 1, roomWidth);
    height = std::clamp(static_cast<int>(std::floor(sourceHeight * scale + 1e-9)), 1, roomHeight);
}

}  // namespace

Result importPicture(const std::string& source, const std::string& target, const DataFileRule& rule, Fit fit,
                     bool fitGiven, std::string& summary, std::vector<std::string>& notes) {
    Rgba image;
    if (Result read = readSource(source, image, notes); !read) return read;

    // The size the target must have, and whether the fit matters for it.
    int width = kViewWidth, height = kViewHeight;
    bool fixedSize = true;
    if (rule.kind == DataKind::Texture) width = height = kTextureSide;
    if (rule.kind == DataKind::Overlay || rule.kind == DataKind::Sprite || rule.kind == DataKind::Matte) {
        fixedSize = false;
        shrinkToFit(image.width, image.height, kViewWidth - rule.x, kViewHeight - rule.y, width, height);
    }
    std::string sizeNote;
    if (rule.kind == DataKind::Matte) {
        // A matte takes the size of its overlay picture when that one is already in place.
        const std::string colourPath =
            pathInFolder(std::filesystem::path(target).parent_path().string(), rule.colourFile);
        PcxImage colour;
        if (std::filesystem::exists(colourPath) && loadPcx(colourPath, colour) && colour.bits == 24 &&
            colour.width > 0 && rule.x + colour.width <= kViewWidth && rule.y + colour.height <= kViewHeight) {
            width = colour.width;
            height = colour.height;
            fixedSize = true;
            sizeNote = " (the size of " + std::string(rule.colourFile) + ")";
        }
    }
    if (!fixedSize) fit = Fit::Contain;
    if (!fitGiven) fit = fixedSize ? Fit::Cover : Fit::Contain;

    // Padding shows as nothing: black under an overlay's colour (its matte hides it), white (no
    // change) in a sprite, the picture underneath in a matte.
    const bool lightPad = rule.kind == DataKind::Sprite || rule.kind == DataKind::Matte;
    const std::uint8_t pad[4] = {0, 0, 0, static_cast<std::uint8_t>(lightPad ? 0 : 255)};
    const Rgba sized = resize(image, width, height, fit, pad);
    summary = std::string(rule.name) + ": " + image.kind + ", " + (fit == Fit::Cover ? "cover" : "contain") +
              "-fit to " + sizeText(width, height) + sizeNote + ", ";

    datagen::Bytes bytes;
    if (pictureBits(rule.kind) == 8) {
        datagen::GreyImage grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
        std::uint8_t palette[768];
        datagen::greyPalette(palette);
        const bool fromAlpha = rule.kind == DataKind::Matte && image.alpha;
        for (std::size_t p = 0; p < grey.pixels.size(); ++p) {
            const std::uint8_t* px = &sized.pixels[4 * p];
            const std::uint8_t alpha = px[3];
            // Matte 0 shows the overlay, so an opaque pixel becomes 0; elsewhere what is see-through
            // becomes white, which leaves the picture underneath as it is.
            grey.pixels[p] = fromAlpha ? static_cast<std::uint8_t>(255 - alpha) : over(luma(px), alpha, 255);
        }
        if (rule.kind == DataKind::Backdrop) {
            // The low three bits pick the cycle colour: eight bands of luminance, darkest 0.
            for (std::uint8_t& v : grey.pixels) v = static_cast<std::uint8_t>(v >> 5);
            datagen::cyclePalette(palette);
            summary += "8-bit in the eight cycle levels from luminance";
        } else if (fromAlpha) {
            summary += "8-bit grey from alpha (opaque shows the overlay)";
        } else {
            summary += std::string("8-bit grey from luminance") + (image.alpha ? ", see-through parts white" : "");
        }
        bytes = datagen::encodePcx8(grey, palette);
    } else if (rule.kind == DataKind::Texture) {
        bytes = datagen::encodeTga(toRgb(sized));
        summary += "24-bit TGA";
    } else {
        bytes = datagen::encodePcx24(toRgb(sized));
        summary += "24-bit";
    }
    std::string error;  // names the file
    if (!writeWholeFile(target, bytes.data(), bytes.size(), error, PendingFile::Sync::toDisk)) {
        return Result::failure({}, error);
    }
    // An overlay's matte must keep its size: say so when the one in place no longer has it.
    for (const DataFileRule& matte : dataFileRules()) {
        if (rule.kind != DataKind::Overlay || matte.colourFile != rule.name) continue;
        const std::string mattePath = pathInFolder(std::filesystem::path(target).parent_path().string(), matte.name);
        PcxImage old;
        if (std::filesystem::exists(mattePath) && loadPcx(mattePath, old) &&
            (old.width != width || old.height != height)) {
            notes.push_back("its matte " + mattePath + " is " + sizeText(old.width, old.height) +
                            ": import it again, zemrik-import PICTURE " + mattePath);
        }
    }
    return Result::success();
}
