// zemrik --check: every problem of a data folder at once, each with the command that fixes it.
#include <gtest/gtest.h>

#include <sstream>

#include "check/datacheck.h"
#include "tests/import/program_run.h"

namespace {

using namespace importtest;

TEST(DataCheck, TheDataPackHasNoProblem) {
    EXPECT_TRUE(checkDataFolder(ZEMRIK_DATA_DIR).empty());
}

// A copy of the data pack spoilt the ways people spoil it: each problem is listed, in the order
// the show loads the files, and running the fixes it names (with a picture for the placeholders)
// gives a folder the show starts with.
TEST(DataCheck, ListsEveryProblemWithItsFixAndTheFixesWork) {
    Workspace work("check");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "d", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(
        run(work.path,
            "rm d/cycle1.pcx d/zemrik.tga && convert -size 800x600 xc:skyblue d/cycle2.pcx && "
            "sox -n -r 22050 -c 1 -t wav d/tune.mp3 synth 1 sine 300 && cp d/disco2.pcx d/galg.pcx && "
            "cp d/voorjoua.pcx d/mervillogoa.pcx && printf '\\000' | dd of=d/code.tga bs=1 seek=17 conv=notrunc "
            "&& convert -size 300x200 xc:orange pic.png && convert -size 60x40 gradient:white-red -colors 64 t.gif && "
            "convert t.gif d/pijl1.pcx",
            output),
        0)
        << output;
    const std::vector<Problem> problems = checkDataFolder((work.path / "d").string());
    struct Expected {
        const char* file;
        const char* problem;
        bool convertsItself;
        bool warning;
    };
    const std::vector<Expected> expected = {
        {"tune.mp3", "a RIFF/WAVE file, not an MP3 stream", true, false},
        {"cycle1.pcx", "cannot open: No such file or directory", false, false},
        {"cycle2.pcx", "picture is 800x600", true, false},
        {"mervillogoa.pcx", "matte is 640x214", true, false},
        {"pijl1.pcx", "its palette is not grey: the show takes the values as grey levels, not as its colours", true,
         true},
        {"galg.pcx", "sprite of 640x360 at (500, 150) reaches outside the 640x360 view", true, false},
        {"zemrik.tga", "cannot open: No such file or directory", false, false},
        {"code.tga", "stored bottom row first: the show draws it upside down", true, true},
    };
    ASSERT_EQ(problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string path = (work.path / "d" / expected[i].file).string();
        EXPECT_EQ(problems[i].path, path);
        EXPECT_EQ(problems[i].what, expected[i].problem);
        EXPECT_FALSE(problems[i].expected.empty());
        EXPECT_EQ(problems[i].fix, "zemrik-import " +
                                       (expected[i].convertsItself ? path : std::string(i == 0 ? "MUSIC" : "PICTURE")) +
                                       " " + path);
        EXPECT_EQ(problems[i].warning, expected[i].warning);
    }

    // The program prints the same and fails; the fixes, as printed, make it pass.
    EXPECT_EQ(run(work.path, "zemrik --check d", output), 1);
    EXPECT_NE(output.find("d: 6 problems; the show would not start"), std::string::npos) << output;
    std::istringstream lines(output);
    std::string line;
    int fixes = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("  fix: ", 0) != 0) continue;
        std::string fix = line.substr(7);
        if (fix.find(" PICTURE ") != std::string::npos) fix.replace(fix.find(" PICTURE "), 9, " pic.png ");
        EXPECT_EQ(run(work.path, fix, output), 0) << fix << ": " << output;
        ++fixes;
    }
    EXPECT_EQ(fixes, 8);
    EXPECT_EQ(run(work.path, "zemrik --check d", output), 0) << output;
    EXPECT_EQ(output, "d: the show would start\n");
}

// An unreadable scene names no textures, yet the folder's texture files are checked all the same:
// fixing the scene must not bring a second round of problems.
TEST(DataCheck, AnUnreadableSceneStillHasEveryTextureFileChecked) {
    Workspace work("check-scene");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "d", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(run(work.path,
                  "convert -size 20x20 xc:red d/creds.3ds.png && mv d/creds.3ds.png d/creds.3ds && "
                  "head -c 1000 d/code.tga >short && mv short d/code.tga && mkdir d/folder.tga",
                  output),
              0)
        << output;
    const std::vector<Problem> problems = checkDataFolder((work.path / "d").string());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].path, (work.path / "d/creds.3ds").string());
    EXPECT_EQ(problems[1].path, (work.path / "d/code.tga").string());
    EXPECT_EQ(problems[1].what, "holds 327 pixels after its header");
    EXPECT_EQ(problems[1].fix, "zemrik-import PICTURE " + problems[1].path);
}

TEST(DataCheck, WithoutAFolderItChecksTheOneTheShowWouldUse) {
    Workspace work("check-default");
    std::string output;
    // No data folder here: the show would use the one beside the program.
    EXPECT_EQ(run(work.path, "zemrik --check", output), 0) << output;
    EXPECT_NE(output.find("the show would start"), std::string::npos) << output;
    ASSERT_EQ(run(work.path, "mkdir data", output), 0);
    EXPECT_EQ(run(work.path, "zemrik --check", output), 1);
    EXPECT_NE(output.find("data: 29 problems; the show would not start"), std::string::npos) << output;
    EXPECT_EQ(run(work.path, "zemrik --check nowhere", output), 1);
    EXPECT_EQ(output, "nowhere: no such folder\n");
}

// Paths come from the command line and the folder: the listing shows them escaped, as every message
// is, so a file name cannot drive the terminal the check prints on.
TEST(DataCheck, TheListingShowsPathsEscaped) {
    Workspace work("check-escape");
    fs::create_directory(work.path / "d\x1B]0;owned\x07");
    std::string output;
    EXPECT_EQ(run(work.path, "zemrik --check \"$(printf 'd\\033]0;owned\\007')\"", output), 1);
    EXPECT_EQ(output.find_first_of("\x1B\x07"), std::string::npos) << output;
    EXPECT_EQ(output.rfind("d\\e]0;owned\\x07/tune.mp3: cannot open: No such file or directory, expected an MP3 file\n"
                           "  fix: zemrik-import MUSIC 'd\\e]0;owned\\x07/tune.mp3'\n",
                           0),
              0u)
        << output;
    EXPECT_NE(output.find("\nd\\e]0;owned\\x07: 29 problems; the show would not start\n"), std::string::npos) << output;
}

}  // namespace
