// zemrik-datagen: writes every file of the data pack into the folder it is given, the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "pack.h"

namespace {

using datagen::Bytes;
using datagen::Picture;
using datagen::PictureKind;

// Truncates any existing file. The stream is closed before its state is tested, so errors that
// only show up on the final flush are still reported.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zemrik-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Colour pictures become 24-bit PCX and textures become TGA, both from the colour data. Backdrops,
// mattes and sprites become 8-bit PCX of the grey data, with a cycling palette for backdrops and a
// grey one otherwise. The palette buffer is filled only on those 8-bit branches.
Bytes encodePicture(const Picture& picture) {
    std::uint8_t palette[768];
    switch (picture.kind) {
        case PictureKind::Colour:
            return datagen::encodePcx24(picture.colour);
        case PictureKind::Texture:
            return datagen::encodeTga(picture.colour);
        case PictureKind::Backdrop:
            datagen::cyclePalette(palette);
            break;
        case PictureKind::Matte:
        case PictureKind::Sprite:
            datagen::greyPalette(palette);
            break;
    }
    return datagen::encodePcx8(picture.grey, palette);
}

// Both the contact sheet and the pack use this one list, so they show the same pictures in the
// same order.
std::vector<Picture> allPictures() {
    std::vector<Picture> pictures = datagen::makeIntroPictures();
    for (auto& p : datagen::makeStoryPictures()) pictures.push_back(std::move(p));
    pictures.push_back(datagen::makeCreditsBackdrop());
    for (auto& p : datagen::makeTextures()) pictures.push_back(std::move(p));
    return pictures;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zemrik-datagen DIR                    write the data pack into DIR\n"
                 "       zemrik-datagen --contact-sheet FILE.png  draw every picture of the pack on one sheet\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // This form is checked before the usage test below, which would otherwise reject it for its
    // leading '-'.
    if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) {
        const Bytes sheet = datagen::drawContactSheet(allPictures(), datagen::drawCreditsMap);
        if (sheet.empty()) {
            std::fprintf(stderr, "zemrik-datagen: cannot draw the contact sheet\n");
            return 1;
        }
        return writeFile(argv[2], sheet) ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') return usage();
    const std::string dir = argv[1];
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and an existing folder is
    // accepted. The is_directory check catches a path that exists as an ordinary file.
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "zemrik-datagen: cannot make the folder %s\n", dir.c_str());
        return 1;
    }
    // Stops at the first failed write; any files already written stay in the folder.
    for (const Picture& picture : allPictures()) {
        if (!writeFile(dir + "/" + picture.fileName, encodePicture(picture))) return 1;
    }
    if (!writeFile(dir + "/creds.3ds", datagen::makeCreditsScene())) return 1;
    const Bytes tune = datagen::makeTune();
    if (tune.empty()) {
        std::fprintf(stderr, "zemrik-datagen: the MP3 encoder did not start\n");
        return 1;
    }
    return writeFile(dir + "/tune.mp3", tune) ? 0 : 1;
}
