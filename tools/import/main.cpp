// zemrik-import: turns common picture, music and scene files into exactly what the show reads,
// chosen by the name of the file to write ("zemrik-import photo.jpg data/cycle3.pcx").
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "audio.h"
#include "base/datafiles.h"
#include "base/printable.h"
#include "drawing.h"
#include "pictures.h"
#include "scene.h"
#include "scenes/datarules.h"
#include "tracktime.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: zemrik-import [--fit cover|contain] [--up y] [--from TIME] SOURCE TARGET\n"
    "       zemrik-import --text LINE [--text LINE]... TEXTURE\n"
    "       zemrik-import --sheet DATA_DIR SHEET.png\n"
    "Converts SOURCE into the data file TARGET names, as the show needs it:\n"
    "  pictures (PNG, JPEG, BMP, GIF, TGA, PCX) to cycle1..6.pcx, the overlays and their mattes,\n"
    "    the story sprites, the backdrops disco2.pcx and rule.pcx, and *.tga textures;\n"
    "  music (WAV, FLAC, Ogg, MP3) to tune.mp3;\n"
    "  a 3DS scene to creds.3ds.\n"
    "  --fit cover    fill a fixed-size target, cropping what sticks out (default)\n"
    "  --fit contain  show the whole picture, padding the rest\n"
    "  --up y         a scene whose second axis points up (as OBJ files and their exports have it)\n"
    "  --from TIME    music: take the track from TIME on (seconds, or M:SS)\n"
    "  --text LINE    draw a credits board with these lines (the first one the heading) as TEXTURE\n"
    "  --sheet        draw every picture of DATA_DIR with its name on one PNG\n"
    "  --version      the program's version\n"
    "Check a whole data folder with: zemrik --check DIR\n";

// Compares only the last strlen(suffix) characters, ignoring case, so "BOARD.TGA" matches ".tga";
// a text shorter than the suffix fails before the pointer arithmetic could run off its start.
bool endsWithIgnoringCase(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Whether the scene beside the target names this file as a texture.
bool sceneNamesTexture(const fs::path& folder, const std::string& name) {
    std::unique_ptr<World> world;
    // When the creds.3ds beside the target cannot be loaded, no scene names the file, so only a
    // .tga ending can still make an unknown name a texture.
    if (!loadWorld(pathInFolder(folder.string(), "creds.3ds"), world)) return false;
    for (const Material& material : world->materials) {
        // Only materials that have a texture count, and their names match regardless of case, as
        // the file name did.
        if (material.hasTexture && strcasecmp(material.textureName.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

// A wrong command line: the problem, the usage, status 2.
int usageError(const std::string& problem, bool withUsage = true) {
    printLine(stderr, "zemrik-import: " + problem);
    // Passing false prints just the problem line, for errors where the whole usage text would not
    // help.
    if (withUsage) std::fputs(kUsage, stderr);
    return 2;
}

// What the import did, or why it could not: its line and its notes, or the one problem's line.
int finish(const Result& done, const std::string& summary, const std::vector<std::string>& notes) {
    // A failed import goes to stderr with status 1, apart from command line mistakes (status 2);
    // the summary and notes are not printed then, even if partly filled.
    if (!done) {
        printLine(stderr, "zemrik-import: " + done.text());
        return 1;
    }
    printLine(stdout, summary);
    for (const std::string& note : notes) printLine(stdout, "  " + note);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Fit fit = Fit::Cover;
    bool fitGiven = false;
    bool yUp = false;
    std::optional<double> from;
    std::vector<std::string> textLines;
    std::string sheetFolder;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last is not taken by its branch below and falls
        // through to "unknown or incomplete option".
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("zemrik-import %s\n", ZEMRIK_VERSION);
            return 0;
        }
        // A --fit value other than cover or contain is left unconsumed, so the option lands in the
        // unknown-or-incomplete branch.
        if (arg == "--fit" && hasValue &&
            (std::strcmp(argv[i + 1], "cover") == 0 || std::strcmp(argv[i + 1], "contain") == 0)) {
            fit = std::strcmp(argv[++i], "cover") == 0 ? Fit::Cover : Fit::Contain;
            fitGiven = true;
        } else if (arg == "--up" && hasValue &&
                   (std::strcmp(argv[i + 1], "y") == 0 || std::strcmp(argv[i + 1], "z") == 0)) {
            // "--up z" is accepted and keeps yUp false, the same as giving no --up.
            yUp = std::strcmp(argv[++i], "y") == 0;
        } else if (arg == "--from" && hasValue) {
            // A time the parser rejects ends the run here, naming the text that was given.
            from = parseTrackTime(argv[++i]);
            if (!from)
                return usageError("--from needs a time in the track: seconds (75.5) or M:SS (1:15.5), not " +
                                  std::string(argv[i]));
        } else if (arg == "--text" && hasValue) {
            // Each --text adds one line in order, so the first one given becomes the heading.
            textLines.push_back(argv[++i]);
        } else if (arg == "--sheet" && hasValue) {
            sheetFolder = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return usageError("unknown or incomplete option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    std::string summary;
    std::vector<std::string> notes;
    if (!sheetFolder.empty()) {
        // Sheet mode checks only the options that leave a trace, so "--up z" passes unnoticed.
        if (files.size() != 1 || !textLines.empty() || from || fitGiven || yUp)
            return usageError("--sheet DATA_DIR takes one file to write, SHEET.png, and no other option");
        return finish(drawDataSheet(sheetFolder, files[0], summary, notes), summary, notes);
    }
    // Text mode writes only TARGET, so files holds one name and front() and back() below are the
    // same; the source is then unused.
    if (files.size() != (textLines.empty() ? 2u : 1u)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& source = files.front();
    const std::string& target = files.back();
    // A bare name such as "tune.mp3" has an empty parent, so no folder is made for it.
    const fs::path folder = fs::path(target).parent_path();
    const std::string name = fs::path(target).filename().string();

    DataFileRule rule{};
    // The data pack's named files are looked up first; any other name is accepted only as a
    // texture.
    if (const DataFileRule* known = findDataFileRule(name)) {
        rule = *known;
    } else if (endsWithIgnoringCase(name, ".tga") || sceneNamesTexture(folder, name)) {
        rule = textureRule(name);
    } else {
        return usageError(
            target +
                ": not a file the show reads; name one of tune.mp3, cycle1.pcx..cycle6.pcx, voorjou2.pcx, "
                "voorjoua.pcx, mervillogo.pcx, mervillogoa.pcx, the story sprites, disco2.pcx, rule.pcx, "
                "creds.3ds or a texture (*.tga)",
            false);
    }
    if (from && rule.kind != DataKind::Music) return usageError("--from goes with music (tune.mp3)");
    if (!textLines.empty() && rule.kind != DataKind::Texture)
        return usageError("--text draws a credits board: name a texture (*.tga) the scene uses, not " + name);
    if (fitGiven && !textLines.empty()) return usageError("--fit goes with a picture, not with --text");
    std::error_code ec;
    // A folder that cannot be made is ignored here; writing the target then fails and reports it.
    if (!folder.empty()) fs::create_directories(folder, ec);

    Result done;
    // Text boards are chosen before the kind; every kind not music or scene goes to the picture
    // import.
    if (!textLines.empty()) {
        done = drawTextBoard(textLines, target, summary, notes);
    } else if (rule.kind == DataKind::Music) {
        // Without --from the track starts at 0 seconds.
        done = importMusic(source, target, from.value_or(0.0), summary, notes);
    } else if (rule.kind == DataKind::Scene) {
        done = importScene(source, target, yUp, summary, notes);
    } else {
        done = importPicture(source, target, rule, fit, fitGiven, summary, notes);
    }
    return finish(done, summary, notes);
}
