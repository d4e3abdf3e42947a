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
#include "base/printable.h"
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

// An empty folder stands for the show's own data, found file by file as the show finds it.
static std::string pathOf(const std::string& folder, std::string_view name) {
    return folder.empty() ? dataPath("data/" + std::string(name)) : pathInFolder(folder, name);
}

std::vector<Problem> checkDataFolder(const std::string& folder) {
    std::vector<Problem> problems;
    const auto add = [&](const Result& checked) {
        if (!checked) problems.push_back(checked.problem);
    };
    std::map<std::string_view, PictureSize> overlaySizes;  // overlays that passed, for their mattes
    for (const DataFileRule& rule : dataFileRules()) {
        const std::string path = pathOf(folder, rule.name);
        if (rule.kind == DataKind::Music) {
            std::vector<std::int16_t> samples;
            add(checkMusicFile(rule, path, samples));
        } else if (rule.kind == DataKind::Scene) {
            std::unique_ptr<World> world;
            add(checkSceneFile(rule, path, world));
            for (const std::string& name :
                 world ? texturesNamed(*world) : textureFilesIn(folder.empty() ? dataPath("data") : folder)) {
                add(checkTextureFile(textureRule(name), pathOf(folder, name), true));
            }
        } else {
            PcxImage image;
            const auto colour = overlaySizes.find(rule.colourFile);
            const PictureSize* colourSize = colour == overlaySizes.end() ? nullptr : &colour->second;
            const Result checked = checkPictureFile(rule, path, image, colourSize, true);
            add(checked);
            if (checked && rule.kind == DataKind::Overlay) {
                overlaySizes[rule.name] = {image.width, image.height};
            }
        }
    }
    return problems;
}

int runDataCheck(const std::string& checked) {
    // The folders the show reads, or the one named.
    const std::string folder = checked.empty() ? dataFoldersChecked() : checked;
    std::error_code ec;
    if (checked.empty() && !std::filesystem::exists(dataPath("data"), ec)) {
        std::string folders;
        for (const DataFolderTried& tried : dataFoldersTried()) folders += (folders.empty() ? "" : ", ") + tried.folder;
        printLine(stdout, "no data folder: looked in " + folders);
        return 1;
    }
    if (!checked.empty() && !std::filesystem::is_directory(folder, ec)) {
        printLine(stdout, folder + ": no such folder");
        return 1;
    }
    const std::vector<Problem> problems = checkDataFolder(checked);
    int errors = 0;
    for (const Problem& problem : problems) {
        // A list for people to work through: the fix on a line of its own, ready to copy.
        Problem shown = problem;
        shown.fix.clear();
        printLine(stdout, (problem.warning ? "warning: " : "") + shown.text());
        if (!problem.fix.empty()) printLine(stdout, "  fix: " + problem.fix);
        if (!problem.warning) ++errors;
    }
    const std::size_t warnings = problems.size() - static_cast<std::size_t>(errors);
    if (errors > 0) {
        printLine(stdout, folder + ": " + std::to_string(errors) + " problem" + (errors == 1 ? "" : "s") +
                              "; the show would not start");
    } else {
        printLine(stdout, folder + ": the show would start" +
                              (warnings == 0   ? ""
                               : warnings == 1 ? " (one warning)"
                                               : " (with warnings)"));
    }
    return errors > 0 ? 1 : 0;
}
