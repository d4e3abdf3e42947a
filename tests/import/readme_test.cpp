// The README's commands for playing your own content, run as written on pictures, music and a
// scene of the kinds people bring, and the show then drawing what was imported.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/import/program_run.h"

namespace {

using namespace importtest;

// The commands of the README's section on your own content: the indented lines that start with
// one of the programs, without their comments.
std::vector<std::string> readmeCommands() {
    std::ifstream readme(std::string(ZEMRIK_SOURCE_DIR) + "/README.md");
    std::vector<std::string> commands;
    std::string line;
    bool inSection = false;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Playing your own content";
        if (!inSection || line.rfind("    zemrik", 0) != 0) continue;
        line = line.substr(4, line.find("  #") == std::string::npos ? std::string::npos : line.find("  #") - 4);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        commands.push_back(line);
    }
    return commands;
}

// How the test makes each input the README names, with the tools people make them with.
const std::map<std::string, std::string> kInputMakers = {
    {"photo.jpg",  // left half yellow, right half blue
     "convert -size 1920x1080 xc:'#f0d020' -fill '#2060c0' -draw 'rectangle 960,0 1919,1079' -quality 95 photo.jpg"},
    {"poster.png", "convert -size 800x800 gradient:'#ff0000'-'#00ff00' PNG48:poster.png"},  // 16 bits a channel
    {"logo.png",  // a red bar on a transparent ground
     "convert -size 400x200 xc:none -fill '#e02020' -draw 'rectangle 50,50 349,149' PNG32:logo.png"},
    {"drawing.gif", "convert -size 200x150 xc:white -fill black -draw 'rectangle 50,40 149,109' drawing.gif"},
    {"scan.png", "convert -size 640x360 gradient:white-black -depth 8 scan.png"},
    {"song.wav", "sox -n -r 48000 -c 1 -b 16 song.wav synth 80 sine 440 vol 0.5"},
    {"scene.3ds", "cp '" ZEMRIK_FIXTURES_DIR "/3ds/assimp_pyramid.3ds' scene.3ds"},
    {"wood.jpg", "convert -size 300x300 xc:'#8b5a2b' wood.jpg"},
};

// What each import must say it did.
const std::map<std::string, std::string> kSummaries = {
    {"photo.jpg", "cycle3.pcx: 1920x1080 JPEG, cover-fit to 640x360, 24-bit"},
    {"poster.png", "cycle4.pcx: 800x800 16-bit PNG, contain-fit to 640x360, 24-bit"},
    {"drawing.gif", "toverstok.pcx: 200x150 palette GIF, contain-fit to 200x150, 8-bit grey from luminance"},
    {"scan.png", "disco2.pcx: 640x360 PNG, cover-fit to 640x360, 8-bit in the eight cycle levels from luminance"},
    {"song.wav", "tune.mp3: 80.0 s of 48000 Hz mono WAV, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
    {"scene.3ds",
     "creds.3ds: 2 meshes, 6 faces, 3 materials; 3 float colours rewritten as bytes 0..255; turned from Y up "
     "to Z up"},
    {"wood.jpg", "wood.tga: 300x300 JPEG, cover-fit to 256x256, 24-bit TGA"},
};

bool near(const std::array<double, 3>& mean, std::array<int, 3> expected, double tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(mean[c] - expected[c]) > tolerance) return false;
    }
    return true;
}

std::string text(const std::array<double, 3>& c) {
    std::ostringstream out;
    out << "(" << c[0] << ", " << c[1] << ", " << c[2] << ")";
    return out.str();
}

TEST(ReadmeOwnContent, EveryCommandRunsAndTheShowDrawsTheImportedContent) {
    const std::vector<std::string> commands = readmeCommands();
    ASSERT_GE(commands.size(), 14u) << "the README lost its commands";
    Workspace work("readme");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "data", fs::copy_options::recursive);
    std::string output;
    for (const auto& [name, maker] : kInputMakers) ASSERT_EQ(run(work.path, maker, output), 0) << maker << output;

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        if (command.rfind("zemrik-import --text ", 0) == 0) {
            // Drawn from words: nothing to make first.
            ASSERT_EQ(run(work.path, command, output), 0) << output;
            EXPECT_NE(output.find(": a credits board of "), std::string::npos) << output;
        } else if (command.rfind("zemrik-import --sheet ", 0) == 0) {
            ASSERT_EQ(run(work.path, command, output), 0) << output;
            const std::string sheet = command.substr(command.rfind(' ') + 1);
            EXPECT_EQ(output, sheet + ": 35 pictures of data with their names\n");  // the pack's 34 and wood.tga
            EXPECT_GT(fs::file_size(work.path / sheet), 100000u);
        } else if (command.rfind("zemrik-import ", 0) == 0) {
            // Every input it names is one the test made.
            std::istringstream words(command);
            std::string word, source;
            while (words >> word) {
                if (word.find('.') != std::string::npos && word.rfind("data/", 0) != 0) source = word;
            }
            ASSERT_TRUE(kInputMakers.count(source)) << "no maker for " << source;
            ASSERT_EQ(run(work.path, command, output), 0) << output;
            if (kSummaries.count(source) && command.find("mervillogoa") == std::string::npos) {
                EXPECT_EQ(output.rfind(kSummaries.at(source), 0), 0u) << output;
            }
        } else if (command.rfind("zemrik --check", 0) == 0) {
            EXPECT_EQ(run(work.path, command, output), 0) << output;
            EXPECT_NE(output.find("data: the show would start"), std::string::npos) << output;
        } else if (command == "zemrik --window") {
            // The live show, for a few seconds on a virtual display: still running means it started.
            if (run(work.path, "command -v xvfb-run", output) != 0) continue;
            // The status is echoed from inside: xvfb-run's own exit status can be its trouble removing
            // its temporary folder on a loaded machine, which says nothing about the show.
            run(work.path, "SDL_AUDIODRIVER=dummy xvfb-run -a sh -c 'timeout 4 " + command + "; echo status $?'",
                output);
            EXPECT_NE(output.find("status 124"), std::string::npos) << output;
        } else {
            ADD_FAILURE() << "a command the test does not know";
        }
    }

    // The intro at 1.5 s shows cycle3.pcx: the photo's yellow and blue halves.
    auto view = captureView(work.path, 16);
    EXPECT_TRUE(near(meanColour(view, 40, 20, 200, 120), {240, 208, 32}, 12))
        << text(meanColour(view, 40, 20, 200, 120));
    EXPECT_TRUE(near(meanColour(view, 440, 20, 600, 120), {32, 96, 192}, 12))
        << text(meanColour(view, 440, 20, 600, 120));
    // At 2.0 s cycle4.pcx: the square poster whole, black bars at its sides, red at its top.
    view = captureView(work.path, 21);
    EXPECT_TRUE(near(meanColour(view, 10, 10, 120, 120), {0, 0, 0}, 2)) << text(meanColour(view, 10, 10, 120, 120));
    EXPECT_TRUE(near(meanColour(view, 300, 2, 340, 12), {250, 5, 0}, 12)) << text(meanColour(view, 300, 2, 340, 12));
    // At 10 s the logo overlay, placed at (160, 62): its red bar over the picture.
    view = captureView(work.path, 101);
    EXPECT_TRUE(near(meanColour(view, 300, 140, 420, 190), {223, 32, 32}, 6))
        << text(meanColour(view, 300, 140, 420, 190));
    // At 18 s the story: the sprite at (20, 20) darkens the backdrop where the drawing is black and
    // leaves it as it is where the drawing is white (no dark box round it).
    view = captureView(work.path, 181);
    EXPECT_TRUE(near(meanColour(view, 90, 75, 150, 115), {0, 0, 0}, 1)) << text(meanColour(view, 90, 75, 150, 115));
    const auto aroundDrawing = meanColour(view, 24, 24, 64, 56);
    EXPECT_GT(std::min({aroundDrawing[0], aroundDrawing[1], aroundDrawing[2]}), 150.0) << text(aroundDrawing);
    // The backdrop shows only the eight cycle colours.
    const std::array<std::array<int, 3>, 4> cycle = {
        {{215, 162, 230}, {234, 204, 243}, {246, 230, 248}, {252, 242, 253}}};
    for (int y = 0; y < 360; y += 7) {
        const auto& p = view.at(static_cast<std::size_t>(y) * 640 + 630);
        EXPECT_NE(std::find(cycle.begin(), cycle.end(), p), cycle.end()) << "row " << y;
    }
    // At 55 s the credits: the scene's coloured faces in the middle of the view, not black (its
    // colours were fractions) and not the backdrop.
    view = captureView(work.path, 551);
    const auto middle = meanColour(view, 310, 170, 330, 190);
    EXPECT_LT(middle[1], 130.0) << text(middle);
    EXPECT_GT(std::max({middle[0], middle[1], middle[2]}), 40.0) << text(middle);
}

}  // namespace
