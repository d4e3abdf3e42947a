// Texture names gathered over the registered worlds, their files loaded once and bound.
#include "world/textures.h"

#include "base/datafiles.h"
#include "base/printable.h"
#include "raster/polygon.h"

namespace {

std::vector<World*> worldList;
std::vector<std::string> nameTable;
// One array per name; the materials point into them, so they are never resized once bound.
std::vector<std::vector<std::uint32_t>> texelTable;

// A path in a message is cut here: a texture name can be as long as its chunk.
constexpr std::size_t kMaxPathBytes = 2 * kMaxQuotedBytes;

// The largest texture file accepted: 4096 x 4096 pixels is far more than the 256 x 256 drawn.
constexpr std::size_t kMaxTextureFileBytes = kTextureHeaderBytes + 3u * 4096u * 4096u;

std::size_t findName(const std::string& name) {
    for (std::size_t i = 0; i < nameTable.size(); ++i) {
        if (nameTable[i] == name) return i;
    }
    return nameTable.size();
}

}  // namespace

void initWorldList() {
    worldList.clear();
}

void registerWorld(World* world) {
    if (world) worldList.push_back(world);
}

void collectTextureNames() {
    std::size_t textured = 0;
    for (const World* world : worldList) {
        for (const Material& material : world->materials) textured += material.hasTexture ? 1 : 0;
    }
    nameTable.clear();
    nameTable.reserve(textured);
    for (const World* world : worldList) {
        for (const Material& material : world->materials) {
            if (material.hasTexture && findName(material.textureName) == nameTable.size()) {
                nameTable.push_back(material.textureName);
            }
        }
    }
}

// A texture's file is named inside the world's file, so a message names both: where the name came
// from and what is wrong with the file it names.
static Result textureFailure(std::size_t nameIndex, const std::string& problem) {
    const std::string& name = nameTable[nameIndex];
    for (const World* world : worldList) {
        for (const Material& material : world->materials) {
            if (!material.hasTexture || material.textureName != name) continue;
            return Result::failure(world->fileName, "material " + quotedName(material.name) + " names texture " +
                                                        quotedName(name) + ", which " + problem);
        }
    }
    return Result::failure({}, "texture " + quotedName(name) + ", which " + problem);
}

// Texture names are plain file names; one that climbs out of the folder ("..\\..\\secret") is refused.
static bool leavesFolder(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

Result loadTextures(const std::string& folder) {
    texelTable.assign(nameTable.size(), {});
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < nameTable.size(); ++i) {
        if (leavesFolder(nameTable[i])) return textureFailure(i, "lies outside the data folder");
        const std::string path = dataPath(folder + nameTable[i]);
        if (const Result read = readFileBytes(path, bytes, kMaxTextureFileBytes); !read) {
            std::string_view reason = read.problem.what;
            const bool opened = !reason.starts_with(kCannotOpen);
            if (!opened) reason.remove_prefix(kCannotOpen.size());
            return textureFailure(i, std::string(opened ? "cannot be read" : "cannot be opened") + " (" +
                                         printable(path, kMaxPathBytes) + ": " + std::string(reason) + ")");
        }
        if (bytes.size() < kTextureHeaderBytes) {
            return textureFailure(i, "is shorter than its 18-byte header (" + printable(path, kMaxPathBytes) + ", " +
                                         std::to_string(bytes.size()) + " bytes)");
        }
        // Any one or two bytes after the last whole pixel are ignored.
        const std::size_t count = (bytes.size() - kTextureHeaderBytes) / 3;
        if (count < static_cast<std::size_t>(kTextureTexels)) {
            return textureFailure(i, "holds " + std::to_string(count) + " pixels where 65536 (256 x 256) are needed (" +
                                         printable(path, kMaxPathBytes) + ")");
        }
        texelTable[i].resize(count);
        std::uint32_t* texel = texelTable[i].data();
        const std::uint8_t* pixel = bytes.data() + kTextureHeaderBytes;
        for (std::size_t t = 0; t < count; ++t, pixel += 3) {
            texel[t] = static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
                       static_cast<std::uint32_t>(pixel[2]) << 16;
        }
    }
    // Only a world registered after collectTextureNames can miss its name; drawing it would read
    // texels that were never loaded. Checked before anything is bound, so failure binds nothing.
    for (const World* world : worldList) {
        for (const Material& material : world->materials) {
            if (material.hasTexture && findName(material.textureName) == nameTable.size()) {
                return Result::failure(world->fileName, "material " + quotedName(material.name) + " names texture " +
                                                            quotedName(material.textureName) +
                                                            ", which was not collected before loading");
            }
        }
    }
    for (World* world : worldList) {
        for (Material& material : world->materials) {
            if (material.hasTexture) material.texturePixels = texelTable[findName(material.textureName)].data();
        }
    }
    return Result::success();
}

const std::vector<std::string>& textureNames() {
    return nameTable;
}

const std::vector<std::vector<std::uint32_t>>& textureTexels() {
    return texelTable;
}
