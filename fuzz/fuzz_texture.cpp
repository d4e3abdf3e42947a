// libFuzzer target: texture names gathered from materials, their files loaded from a data folder
// and bound. The input is a folder (fuzz/folder.h); its file "materials.txt" is not written, its
// content (the repeated tail left out) lists the materials, one a line as "material<TAB>texture" (no tab: no texture);
// an empty line starts a second world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/printable.h"
#include "fuzz/folder.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

constexpr std::size_t kMaxMaterials = 32;
constexpr std::size_t kMaxManifestBytes = 4096;
// A texture needs 18 + 3 * 65536 bytes; a quarter more reaches every size check the loader makes.
constexpr std::size_t kMaxFileBytes = 256 * 1024;

struct MaterialLine {
    std::string name;
    std::string texture;
    bool textured = false;
    int world = 0;
};

std::vector<MaterialLine> readManifest(const std::vector<std::uint8_t>& text) {
    std::vector<MaterialLine> lines;
    int world = 0;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < kMaxMaterials) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n') ++end;
        const std::string line(text.begin() + static_cast<std::ptrdiff_t>(start),
                               text.begin() + static_cast<std::ptrdiff_t>(end));
        start = end + 1;
        if (line.empty()) {
            world = 1;
            continue;
        }
        MaterialLine material;
        material.world = world;
        const std::size_t tab = line.find('\t');
        material.name = line.substr(0, tab);
        if (tab != std::string::npos) {
            material.texture = line.substr(tab + 1);
            material.textured = true;
        }
        lines.push_back(std::move(material));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<FolderFile> files = splitFolder(data, size, kMaxFileBytes);
    std::vector<MaterialLine> manifest;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].name != "materials.txt") continue;
        // Names longer than any cut a message makes are long enough; megabytes of them only slow the run.
        if (files[i].content.size() > kMaxManifestBytes) files[i].content.resize(kMaxManifestBytes);
        manifest = readManifest(files[i].content);
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    writeDataFolder(files);

    std::unique_ptr<World> worlds[2];
    for (int w = 0; w < 2; ++w) {
        std::uint32_t count = 0;
        for (const MaterialLine& line : manifest) count += line.world == w ? 1 : 0;
        if (w == 1 && count == 0) break;
        worlds[w] = std::make_unique<World>(0);
        worlds[w]->fileName = w == 0 ? "fuzz.3ds" : "other.3ds";
        worlds[w]->createMaterials(count);
        std::uint32_t next = 0;
        for (const MaterialLine& line : manifest) {
            if (line.world != w) continue;
            Material& material = worlds[w]->materials[next++];
            material.setName(line.name);
            material.setTextureName(line.texture);
            material.hasTexture = line.textured ? 1 : 0;
        }
    }

    initWorldList();
    for (const auto& world : worlds) registerWorld(world.get());
    collectTextureNames();
    const Result status = loadTextures("data\\");

    for (const auto& world : worlds) {
        if (!world) continue;
        for (const Material& material : world->materials) {
            if (!status.ok || !material.hasTexture) {
                if (material.texturePixels) std::abort();  // a failed load binds nothing
                continue;
            }
            // The filler addresses 65536 texels of every bound material.
            bool found = false;
            for (std::size_t i = 0; i < textureNames().size(); ++i) {
                if (textureTexels()[i].data() != material.texturePixels) continue;
                if (textureTexels()[i].size() < 65536) std::abort();
                found = true;
            }
            if (!found) std::abort();
        }
    }
    if (!status.ok && (status.text().empty() || !isPrintable(status.text()))) std::abort();
    initWorldList();
    return 0;
}
