// What every data file must be, and the checks and fixes that follow from it.
#include "scenes/datarules.h"

#include <strings.h>

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/datafiles.h"
#include "base/view.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

// Each entry gives a file name and its kind. Placed kinds add the view position their picture is
// drawn at, and each matte also names the overlay whose size it must match.
constexpr std::array<DataFileRule, 29> kRules{{
    {"tune.mp3", DataKind::Music},
    {"cycle1.pcx", DataKind::Picture},
    {"cycle2.pcx", DataKind::Picture},
    {"cycle3.pcx", DataKind::Picture},
    {"cycle4.pcx", DataKind::Picture},
    {"cycle5.pcx", DataKind::Picture},
    {"cycle6.pcx", DataKind::Picture},
    {"voorjou2.pcx", DataKind::Overlay, 0, 146},
    {"voorjoua.pcx", DataKind::Matte, 0, 146, "voorjou2.pcx"},
    {"mervillogo.pcx", DataKind::Overlay, 160, 62},
    {"mervillogoa.pcx", DataKind::Matte, 160, 62, "mervillogo.pcx"},
    {"toverstok.pcx", DataKind::Sprite, 20, 20},
    {"pijl1.pcx", DataKind::Sprite, 200, 60},
    {"bezemride.pcx", DataKind::Sprite, 300, 20},
    {"pijl2.pcx", DataKind::Sprite, 450, 160},
    {"galg.pcx", DataKind::Sprite, 500, 150},
    {"handweg.pcx", DataKind::Sprite, 400, 20},
    {"pijl3.pcx", DataKind::Sprite, 250, 80},
    {"guillo.pcx", DataKind::Sprite, 20, 150},
    {"reet.pcx", DataKind::Sprite, 178, 30},
    {"story1.pcx", DataKind::Sprite, 20, 180},
    {"story2.pcx", DataKind::Sprite, 220, 180},
    {"story3.pcx", DataKind::Sprite, 100, 280},
    {"story4.pcx", DataKind::Sprite, 250, 230},
    {"story5.pcx", DataKind::Sprite, 200, 280},
    {"story6.pcx", DataKind::Sprite, 250, 20},
    {"disco2.pcx", DataKind::Backdrop},
    {"rule.pcx", DataKind::Backdrop},
    {"creds.3ds", DataKind::Scene},
}};

// For example, (640, 360) gives "640x360".
std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// For example, a rule at x 160 and y 62 gives "(160, 62)".
std::string placeText(const DataFileRule& rule) {
    std::string text = "(";  // built in steps: GCC 12 warns wrongly about "(" + std::string
    text += std::to_string(rule.x);
    text += ", ";
    text += std::to_string(rule.y);
    return text + ")";
}

// What is left of the view from the rule's place: the largest picture that fits there.
std::string roomText(const DataFileRule& rule) {
    // For example, from (160, 62) this gives "480x298": 640 - 160 columns and 360 - 62 rows.
    return sizeText(kViewWidth - rule.x, kViewHeight - rule.y);
}

// These are the kinds that carry a position, so the reach check in checkPictureFile applies only
// to them.
bool placed(DataKind kind) {
    return kind == DataKind::Overlay || kind == DataKind::Matte || kind == DataKind::Sprite;
}

// A command-line word as a shell reads it back.
std::string shellWord(std::string_view word) {
    // A non-empty word with none of these characters passes unchanged. The empty word falls
    // through and comes back as a pair of quotes.
    if (!word.empty() && word.find_first_of(" \t\n'\"\\$`!*?[]{}()<>|&;#~") == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special. It becomes '\'' (close, escaped
    // quote, reopen), so it's turns into 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const DataFileRule> dataFileRules() {
    return kRules;
}

const DataFileRule* findDataFileRule(std::string_view name) {
    for (const DataFileRule& rule : kRules) {
        // The sizes are compared first so that a name which is only a prefix of a rule's name does
        // not match. strncasecmp then ignores case, so "RULE.PCX" finds "rule.pcx".
        if (rule.name.size() == name.size() && strncasecmp(rule.name.data(), name.data(), name.size()) == 0) {
            return &rule;
        }
    }
    return nullptr;
}

// Texture names come from the loaded scene rather than from the table, so their rule is made here
// with only a name and a kind.
DataFileRule textureRule(std::string_view name) {
    return {name, DataKind::Texture};
}

// Music, Scene and Texture fall to 0 because they are not PCX pictures.
int pictureBits(DataKind kind) {
    switch (kind) {
        case DataKind::Picture:
        case DataKind::Overlay:
            return 24;
        case DataKind::Matte:
        case DataKind::Sprite:
        case DataKind::Backdrop:
            return 8;
        default:
            return 0;
    }
}

// This is the text of a problem's expected part. For example, pijl1.pcx at (200, 60) reads
// "...fits the view from (200, 60): at most 440x300".
std::string expectedFile(const DataFileRule& rule) {
    switch (rule.kind) {
        case DataKind::Music:
            return "an MP3 file";
        case DataKind::Picture:
            return "a 24-bit 640x360 PCX picture";
        case DataKind::Overlay:
            return "a 24-bit PCX picture that fits the view from " + placeText(rule) + ": at most " + roomText(rule);
        case DataKind::Matte:
            return "an 8-bit PCX matte the size of " + std::string(rule.colourFile);
        case DataKind::Sprite:
            return "an 8-bit PCX sprite that fits the view from " + placeText(rule) + ": at most " + roomText(rule);
        case DataKind::Backdrop:
            return "an 8-bit 640x360 PCX backdrop";
        case DataKind::Scene:
            return "a 3DS scene with a camera flight";
        case DataKind::Texture:
            return "a 256x256 24-bit TGA texture";
    }
    // This is reached only by a value outside the kinds named above, which gets empty text.
    return {};
}

std::string importCommand(const DataFileRule& rule, std::string_view source, std::string_view path) {
    // Without a source the command shows a word for the user to replace. Pictures and textures
    // share PICTURE.
    std::string placeholder = "PICTURE";
    if (rule.kind == DataKind::Music) placeholder = "MUSIC";
    if (rule.kind == DataKind::Scene) placeholder = "SCENE.3ds";
    return "zemrik-import " + (source.empty() ? placeholder : shellWord(source)) + " " +
           shellWord(dataFileTarget(std::string(path)));
}

// A problem with the data file at path: where it was looked for or comes from is part of it.
static Problem dataFileProblem(const std::string& path, std::string what, std::string expected, std::string fix) {
    // The problem is built as an error; checks that only warn set warning afterwards.
    return {path, std::move(what), std::move(expected), dataFileNote(path), std::move(fix), false};
}

// The reader's path and description are kept. The fix names no source, because the file could not
// be decoded and has to be imported again from elsewhere.
Problem unreadableProblem(const DataFileRule& rule, Problem read) {
    read.expected = expectedFile(rule);
    read.note = dataFileNote(read.path);
    read.fix = importCommand(rule, {}, read.path);
    return read;
}

// Whether every value the picture uses has the grey of that value in its palette.
static bool greyPalette(const PcxImage& image) {
    // In the loaded image the width * height pixel values are followed by the palette. If they are
    // not, there is no palette to check and the picture passes.
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.pixels.size() < count + kPcxPaletteBytes) return true;
    const std::uint8_t* palette = image.pixels.data() + count;
    std::array<bool, 256> used{};
    // Only palette entries the picture uses matter. For example, if value 7 appears, entry 7 must
    // be (7, 7, 7).
    for (std::size_t i = 0; i < count; ++i) used[image.pixels[i]] = true;
    for (int v = 0; v < 256; ++v) {
        if (used[static_cast<std::size_t>(v)] &&
            (palette[3 * v] != v || palette[3 * v + 1] != v || palette[3 * v + 2] != v)) {
            return false;
        }
    }
    return true;
}

Result checkPictureFile(const DataFileRule& rule, const std::string& path, PcxImage& image,
                        const PictureSize* colourSize, bool strict) {
    // A file that does not decode gets the unreadable problem, whose fix needs a source from the
    // user.
    if (Result read = loadPcx(path, image); !read) return Result::failure(unreadableProblem(rule, read.problem));
    // From here on the file decodes, so the import tool can convert it where it lies.
    const auto failed = [&](std::string what, std::string expected) {
        return Result::failure(
            dataFileProblem(path, std::move(what), std::move(expected), importCommand(rule, path, path)));
    };
    const int bits = pictureBits(rule.kind);
    // For example, a 24-bit matte is reported as "a 24-bit picture" with "8 bits" expected, and an
    // 8-bit overlay as "an 8-bit picture".
    if (image.bits != bits) {
        return failed((image.bits == 8 ? "an " : "a ") + std::to_string(image.bits) + "-bit picture",
                      std::to_string(bits) + " bits");
    }
    // Full-view pictures and backdrops must match the view exactly, neither smaller nor larger.
    if (rule.kind == DataKind::Picture || rule.kind == DataKind::Backdrop) {
        if (image.width != kViewWidth || image.height != kViewHeight) {
            return failed(std::string(rule.kind == DataKind::Picture ? "picture" : "backdrop") + " is " +
                              sizeText(image.width, image.height),
                          sizeText(kViewWidth, kViewHeight));
        }
    }
    // Without the colour picture's size (colourSize null) the matte's size goes unchecked.
    if (rule.kind == DataKind::Matte && colourSize &&
        (image.width != colourSize->width || image.height != colourSize->height)) {
        return failed(
            "matte is " + sizeText(image.width, image.height),
            sizeText(colourSize->width, colourSize->height) + ", the size of " + std::string(rule.colourFile));
    }
    // For example, a sprite 460 pixels wide at x 200 ends at column 660, past 640, and fails.
    if (placed(rule.kind) && (rule.x + image.width > kViewWidth || rule.y + image.height > kViewHeight)) {
        return failed(std::string(rule.kind == DataKind::Sprite ? "sprite" : "overlay") + " of " +
                          sizeText(image.width, image.height) + " at " + placeText(rule) +
                          " reaches outside the 640x360 view",
                      "at most " + roomText(rule) + " from there");
    }
    // The grey check runs only when strict is set, and comes back as a warning rather than an
    // error.
    if (strict && (rule.kind == DataKind::Sprite || rule.kind == DataKind::Matte) && !greyPalette(image)) {
        Result grey = failed("its palette is not grey: the show takes the values as grey levels, not as its colours",
                             "grey levels");
        grey.problem.warning = true;
        return grey;
    }
    return Result::success();
}

Result checkTextureFile(const DataFileRule& rule, const std::string& path, bool strict) {
    constexpr std::size_t kHeaderBytes = 18;
    // The header is followed by three bytes per texel for the whole square.
    constexpr std::size_t kNeeded = kHeaderBytes + 3 * kTextureSide * kTextureSide;
    std::vector<std::uint8_t> bytes;
    if (Result read = readFileBytes(path, bytes); !read) return Result::failure(unreadableProblem(rule, read.problem));
    if (bytes.size() < kNeeded) {
        return Result::failure(dataFileProblem(
            path,
            "holds " + std::to_string(bytes.size() < kHeaderBytes ? 0 : (bytes.size() - kHeaderBytes) / 3) +
                " pixels after its header",
            "at least 65536 (256x256)", importCommand(rule, {}, path)));
    }
    // This reads a little-endian 16-bit field of the header.
    const auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    // In the TGA header, bytes 0 and 1 zero mean no image id and no colour map, image type 2 is
    // uncompressed true colour, and byte 16 is the bits per pixel.
    const bool tga24 = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 2 && bytes[16] == 24;
    const bool square = u16(12) == kTextureSide && u16(14) == kTextureSide;
    // Bit 5 of the descriptor byte marks a top-left origin.
    const bool topFirst = (bytes[17] & 0x20) != 0;  // the show takes the first stored row as the top
    // Without strict, any file long enough passes. With it, the first failing property is named in
    // the order format, size, orientation, and comes back as a warning.
    if (strict && !(tga24 && square && topFirst)) {
        Result warning = Result::failure(dataFileProblem(
            path,
            !tga24    ? "not an uncompressed 24-bit TGA: the show draws its bytes as pixels"
            : !square ? "a " + sizeText(u16(12), u16(14)) + " TGA: the show takes its first 65536 pixels"
                      : "stored bottom row first: the show draws it upside down",
            expectedFile(rule), importCommand(rule, path, path)));  // the import reads any TGA the right way up
        warning.problem.warning = true;
        return warning;
    }
    return Result::success();
}

Result checkSceneFile(const DataFileRule& rule, const std::string& path, std::unique_ptr<World>& world) {
    // A scene that does not load is reported like any other unreadable file.
    if (Result loaded = loadWorld(path, world); !loaded)
        return Result::failure(unreadableProblem(rule, loaded.problem));
    // A scene that loads but cannot be rendered keeps the renderability problem's text, with the
    // import of the file onto itself as its fix.
    if (Result renderable = checkRenderable(*world, path); !renderable) {
        Problem problem = unreadableProblem(rule, renderable.problem);
        problem.fix = importCommand(rule, path, path);  // the import adds a flight to a scene without one
        return Result::failure(problem);
    }
    return Result::success();
}
