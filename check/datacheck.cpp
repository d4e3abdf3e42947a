// `zemrik --check`: every file of a data folder against what the show needs, all problems at once.
#include "check/datacheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "base/datafiles.h"
#include "platform/desktop/music.h"
#include "world/world.h"

// The textures the scene's materials name, each once, in the order the show loads them.
static std::vector<std::string> texturesNamed(const World& world) {
    std::vector<std::string> names;
    for (const Material& material : world.materials) {
        if (material.hasTexture && std::find(names.begin(), names.end(), material.textureName) == names.end())
            names.push_back(material.textureName);
    }
    return names;
}

// Without a scene to name them, every TGA file of the folder is a texture the show could read: each
// is checked now, so fixing the scene brings no second round of problems. Sorted, for a stable list.
static std::vector<std::string> textureFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".tga" && !entry.is_directory(ec)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<DataProblem> checkDataFolder(const std::string& folder) {
    std::vector<DataProblem> problems;
    std::map<std::string_view, PictureSize> overlaySizes;  // overlays that passed, for their mattes
    for (const DataFileRule& rule : dataFileRules()) {
        const std::string path = pathInFolder(folder, rule.name);
        DataProblem problem;
        if (rule.kind == DataKind::Music) {
            std::vector<std::int16_t> samples;
            if (!checkMusicFile(rule, path, samples, problem)) problems.push_back(problem);
        } else if (rule.kind == DataKind::Scene) {
            std::unique_ptr<World> world;
            if (!checkSceneFile(rule, path, world, problem)) problems.push_back(problem);
            for (const std::string& name : world ? texturesNamed(*world) : textureFilesIn(folder)) {
                if (!checkTextureFile(textureRule(name), pathInFolder(folder, name), problem, true))
                    problems.push_back(problem);
            }
        } else {
            PcxImage image;
            const auto colour = overlaySizes.find(rule.colourFile);
            const PictureSize* colourSize = colour == overlaySizes.end() ? nullptr : &colour->second;
            const bool passed = checkPictureFile(rule, path, image, problem, colourSize, true);
            if (!passed) problems.push_back(problem);
            if (passed && rule.kind == DataKind::Overlay) {
                overlaySizes[rule.name] = {image.width, image.height};
            }
        }
    }
    return problems;
}

int runDataCheck(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::printf("%s: no such folder\n", folder.c_str());
        return 1;
    }
    const std::vector<DataProblem> problems = checkDataFolder(folder);
    int errors = 0;
    for (const DataProblem& problem : problems) {
        // A list for people to work through: the fix on a line of its own, ready to copy.
        DataProblem shown = problem;
        shown.fix.clear();
        std::printf("%s%s\n", problem.warning ? "warning: " : "", shown.text().c_str());
        if (!problem.fix.empty()) std::printf("  fix: %s\n", problem.fix.c_str());
        if (!problem.warning) ++errors;
    }
    const std::size_t warnings = problems.size() - static_cast<std::size_t>(errors);
    if (errors > 0) {
        std::printf("%s: %d problem%s; the show would not start\n", folder.c_str(), errors, errors == 1 ? "" : "s");
    } else {
        std::printf("%s: the show would start%s\n", folder.c_str(),
                    warnings == 0   ? ""
                    : warnings == 1 ? " (one warning)"
                                    : " (with warnings)");
    }
    return errors > 0 ? 1 : 0;
}
