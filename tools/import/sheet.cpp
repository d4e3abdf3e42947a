// zemrik-import --sheet: every picture of a data folder on one PNG, drawn by the data pack's own
// contact sheet (tools/datagen/contactsheet), so a creator sees what the show will use.
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "../datagen/canvas.h"
#include "base/datafiles.h"
#include "base/pendingfile.h"
#include "drawing.h"
#include "scenes/datarules.h"
#include "world/load3ds.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// Every DataKind not listed here, including any kind without a sheet counterpart, is drawn as a
// Colour picture.
datagen::PictureKind pictureKind(DataKind kind) {
    switch (kind) {
        case DataKind::Matte:
            return datagen::PictureKind::Matte;
        case DataKind::Sprite:
            return datagen::PictureKind::Sprite;
        case DataKind::Backdrop:
            return datagen::PictureKind::Backdrop;
        case DataKind::Texture:
            return datagen::PictureKind::Texture;
        default:
            return datagen::PictureKind::Colour;
    }
}

// A PCX data file as the sheet draws it: 24-bit pictures in colour, 8-bit ones as the grey levels
// (or, for backdrops, the cycle levels) the show takes from them.
bool readPicture(const DataFileRule& rule, const std::string& path, datagen::Picture& picture, Result& checked) {
    PcxImage image;
    // A check that only warns still lets the picture be drawn; only a real failure returns false,
    // leaving checked for the caller's note.
    checked = checkPictureFile(rule, path, image);
    if (!checked && !checked.problem.warning) return false;
    picture.kind = pictureKind(rule.kind);
    // The product is taken in size_t so width times height cannot overflow int; a 320x200 picture
    // keeps 64000 grey bytes or 192000 colour bytes.
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    // Only a 24-bit picture keeps three bytes a pixel; every other depth keeps one byte a pixel as
    // grey levels.
    if (image.bits == 24) {
        picture.colour = {image.width, image.height, {image.pixels.begin(), image.pixels.begin() + 3 * pixels}};
    } else {
        picture.grey = {image.width, image.height, {image.pixels.begin(), image.pixels.begin() + pixels}};
    }
    return true;
}

// A texture as the show reads it: 256x256 pixels of blue, green, red after the 18-byte header.
bool readTexture(const DataFileRule& rule, const std::string& path, datagen::Picture& picture, Result& checked) {
    checked = checkTextureFile(rule, path);
    if (!checked && !checked.problem.warning) return false;
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kTexels = static_cast<std::size_t>(kTextureSide) * kTextureSide;
    // The file must hold the header plus 3 x 256 x 256 = 196608 texel bytes; a shorter one is left
    // off the sheet.
    if (!readFileBytes(path, bytes) || bytes.size() < kTextureHeaderBytes + 3 * kTexels) return false;
    picture.kind = datagen::PictureKind::Texture;
    picture.colour = {kTextureSide, kTextureSide, std::vector<std::uint8_t>(3 * kTexels)};
    for (std::size_t i = 0; i < kTexels; ++i) {
        // The file's blue, green, red order is reversed into red, green, blue: for c = 0 the byte
        // at offset 2 of the texel is taken, for c = 2 the byte at offset 0.
        for (int c = 0; c < 3; ++c) picture.colour.pixels[3 * i + c] = bytes[kTextureHeaderBytes + 3 * i + 2 - c];
    }
    return true;
}

}  // namespace

Result drawDataSheet(const std::string& folder, const std::string& sheetPath, std::string& summary,
                     std::vector<std::string>& notes) {
    std::error_code ec;
    // Passing ec keeps the call from throwing, so a path that cannot be examined counts as not a
    // folder.
    if (!fs::is_directory(folder, ec)) {
        return Result::failure(folder, "not a folder; name the data folder to draw (for example: data)");
    }
    std::vector<datagen::Picture> pictures;
    // Each file is read by the texture reader or the picture reader by its rule's kind; a file
    // that fails becomes a note and is left out, and pictures appear on the sheet in the order
    // they are added.
    const auto add = [&](const DataFileRule& rule) {
        const std::string path = pathInFolder(folder, rule.name);
        datagen::Picture picture;
        picture.fileName = std::string(rule.name);
        Result checked;
        const bool read = rule.kind == DataKind::Texture ? readTexture(rule, path, picture, checked)
                                                         : readPicture(rule, path, picture, checked);
        if (read) {
            pictures.push_back(std::move(picture));
        } else {
            notes.push_back("not on the sheet: " + checked.text());
        }
    };
    std::vector<std::string> textures;
    for (const DataFileRule& rule : dataFileRules()) {
        // Scenes are not drawn; they only give the texture names, kept once each in the order
        // their materials name them (compared with case).
        if (rule.kind == DataKind::Scene) {
            // The textures the scene names, in its order, then any other TGA file of the folder.
            std::unique_ptr<World> world;
            // A scene that does not load gives no names, so its textures come only from the folder
            // scan below.
            if (loadWorld(pathInFolder(folder, rule.name), world)) {
                for (const Material& material : world->materials) {
                    if (material.hasTexture &&
                        std::find(textures.begin(), textures.end(), material.textureName) == textures.end())
                        textures.push_back(material.textureName);
                }
            }
        } else if (pictureBits(rule.kind) != 0) {
            add(rule);
        }
    }
    std::vector<std::string> others;
    // With ec set on an error, the scan yields no entries. A name must be longer than ".tga"
    // itself, and one matching a scene texture without regard to case is not added again.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".tga") == 0 &&
            std::none_of(textures.begin(), textures.end(),
                         [&](const std::string& t) { return strcasecmp(t.c_str(), name.c_str()) == 0; }))
            others.push_back(name);
    }
    // Sorting puts the unnamed TGA files in a fixed order after the scene's own textures.
    std::sort(others.begin(), others.end());
    textures.insert(textures.end(), others.begin(), others.end());
    for (const std::string& name : textures) add(textureRule(name));

    const datagen::Bytes png = datagen::drawContactSheet(pictures, nullptr);
    // An empty result is how the sheet drawer reports that it could not make the PNG.
    if (png.empty()) {
        return Result::failure(sheetPath, "cairo could not make the sheet's PNG");
    }
    std::string error;
    if (!writeWholeFile(sheetPath, png.data(), png.size(), error, PendingFile::Sync::toDisk)) {
        return Result::failure({}, error);  // the writer's message names the file
    }
    // For example one picture of data gives "sheet.png: 1 picture of data with their names".
    summary = sheetPath + ": " + std::to_string(pictures.size()) + " picture" + (pictures.size() == 1 ? "" : "s") +
              " of " + folder + " with their names";
    return Result::success();
}
