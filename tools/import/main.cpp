// zemrik-import: turns common picture, music and scene files into exactly what the show reads,
// chosen by the name of the file to write ("zemrik-import photo.jpg data/cycle3.pcx").
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "audio.h"
#include "base/datafiles.h"
#include "pictures.h"
#include "scene.h"
#include "scenes/datarules.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: zemrik-import [--fit cover|contain] [--up y] SOURCE TARGET\n"
    "Converts SOURCE into the data file TARGET names, as the show needs it:\n"
    "  pictures (PNG, JPEG, BMP, GIF, TGA, PCX) to cycle1..6.pcx, the overlays and their mattes,\n"
    "    the story sprites, the backdrops disco2.pcx and rule.pcx, and *.tga textures;\n"
    "  music (WAV, FLAC, Ogg, MP3) to tune.mp3;\n"
    "  a 3DS scene to creds.3ds.\n"
    "  --fit cover    fill a fixed-size target, cropping what sticks out (default)\n"
    "  --fit contain  show the whole picture, padding the rest\n"
    "  --up y         a scene whose second axis points up (as OBJ files and their exports have it)\n"
    "  --version      the program's version\n"
    "Check a whole data folder with: zemrik --check DIR\n";

bool endsWithIgnoringCase(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Whether the scene beside the target names this file as a texture.
bool sceneNamesTexture(const fs::path& folder, const std::string& name) {
    std::unique_ptr<World> world;
    if (!loadWorld(pathInFolder(folder.string(), "creds.3ds"), world)) return false;
    for (const Material& material : world->materials) {
        if (material.hasTexture && strcasecmp(material.textureName.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Fit fit = Fit::Cover;
    bool fitGiven = false;
    bool yUp = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("zemrik-import %s\n", ZEMRIK_VERSION);
            return 0;
        }
        if (arg == "--fit" && i + 1 < argc &&
            (std::strcmp(argv[i + 1], "cover") == 0 || std::strcmp(argv[i + 1], "contain") == 0)) {
            fit = std::strcmp(argv[++i], "cover") == 0 ? Fit::Cover : Fit::Contain;
            fitGiven = true;
        } else if (arg == "--up" && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "y") == 0 || std::strcmp(argv[i + 1], "z") == 0)) {
            yUp = std::strcmp(argv[++i], "y") == 0;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "zemrik-import: unknown or incomplete option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& source = files[0];
    const std::string& target = files[1];
    const fs::path folder = fs::path(target).parent_path();
    const std::string name = fs::path(target).filename().string();

    DataFileRule rule{};
    if (const DataFileRule* known = findDataFileRule(name)) {
        rule = *known;
    } else if (endsWithIgnoringCase(name, ".tga") || sceneNamesTexture(folder, name)) {
        rule = textureRule(name);
    } else {
        std::fprintf(stderr,
                     "zemrik-import: %s: not a file the show reads; name one of tune.mp3, cycle1.pcx..cycle6.pcx, "
                     "voorjou2.pcx, voorjoua.pcx, mervillogo.pcx, mervillogoa.pcx, the story sprites, disco2.pcx, "
                     "rule.pcx, creds.3ds or a texture (*.tga)\n",
                     target.c_str());
        return 2;
    }
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);

    std::string summary, error;
    std::vector<std::string> notes;
    bool ok = false;
    if (rule.kind == DataKind::Music) {
        ok = importMusic(source, target, summary, error);
    } else if (rule.kind == DataKind::Scene) {
        ok = importScene(source, target, yUp, summary, notes, error);
    } else {
        ok = importPicture(source, target, rule, fit, fitGiven, summary, error);
    }
    if (!ok) {
        std::fprintf(stderr, "zemrik-import: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", summary.c_str());
    for (const std::string& note : notes) std::printf("  %s\n", note.c_str());
    return 0;
}
