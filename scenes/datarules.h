// What every data file must be: the one table that the scenes' loaders, `zemrik --check` and
// zemrik-import all read, so the file the check passes is the file the show loads and the file
// the import makes.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/problem.h"
#include "image/pcx.h"

class World;

enum class DataKind {
    Music,     // an MPEG audio stream (MP3)
    Picture,   // 24-bit PCX of exactly 640x360
    Overlay,   // 24-bit PCX placed at (x, y), inside the view
    Matte,     // 8-bit PCX of its overlay's size; 0 shows the overlay, 255 the picture under it
    Sprite,    // 8-bit PCX placed at (x, y), inside the view; grey multiplies the backdrop
    Backdrop,  // 8-bit PCX of exactly 640x360; the low three bits pick the cycle colour
    Scene,     // 3DS scene with a camera flight
    Texture,   // 24-bit TGA, 256x256: 18-byte header, then blue, green, red per pixel
};

struct DataFileRule {
    std::string_view name;  // inside the data folder, as the show spells it: "cycle1.pcx"
    DataKind kind;
    int x = 0, y = 0;                  // Overlay, Matte, Sprite: view position of the top-left pixel
    std::string_view colourFile = {};  // Matte: the overlay picture whose size it has
};

constexpr int kTextureSide = 256;

// Every file the show loads by a fixed name, in the order it loads them.
std::span<const DataFileRule> dataFileRules();
// The rule of a fixed name, ignoring letter case; nullptr for other names.
const DataFileRule* findDataFileRule(std::string_view name);
// The rule of a texture a scene's material names.
DataFileRule textureRule(std::string_view name);

// 24 or 8 for the PCX kinds, 0 for the others.
int pictureBits(DataKind kind);
// What a file of this rule is, for people: "a 24-bit 640x360 PCX picture".
std::string expectedFile(const DataFileRule& rule);

// The zemrik-import command that writes the file at path; source empty when the file itself
// cannot be converted (missing or unreadable), for a placeholder naming what to bring.
std::string importCommand(const DataFileRule& rule, std::string_view source, std::string_view path);

// A problem the file's reader reported (missing, unreadable, malformed), which no decoded content
// explains: told with what the rule expects, where the file was looked for and the command that
// writes a new one.
Problem unreadableProblem(const DataFileRule& rule, Problem read);

// Reads the PCX file at path and checks it against the rule: depth, size and placement; a matte
// also against colourSize (its overlay picture's width and height, when that one loaded).
// Fails with the problem, what is expected and the fix when the show cannot use it.
struct PictureSize {
    int width = 0, height = 0;
};
// With strict set, a sprite or matte whose palette is not the grey ramp is a problem too (a
// warning: the show starts, but takes the values as grey levels, not as the palette's colours).
Result checkPictureFile(const DataFileRule& rule, const std::string& path, PcxImage& image,
                        const PictureSize* colourSize = nullptr, bool strict = false);

// Checks a texture file: readable, and at least 256x256 pixels after its 18-byte header, which
// is all the show needs. With strict set, a header that is not that of a 256x256 24-bit
// uncompressed TGA is a problem too (a warning: the show starts, but draws the bytes as they come).
Result checkTextureFile(const DataFileRule& rule, const std::string& path, bool strict = false);

// Reads the 3DS scene at path and checks that the show can play its flight (camera, target and
// object tracks, a keyframer segment). Fails otherwise; world holds the scene whenever it could be
// read, renderable or not.
Result checkSceneFile(const DataFileRule& rule, const std::string& path, std::unique_ptr<World>& world);
