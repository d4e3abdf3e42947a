// zemrik-import --text and --sheet: credits boards drawn from words in the data pack's own style,
// and a data folder's pictures on one sheet; and the one line a build without cairo gives instead.
#include <gtest/gtest.h>

#include <memory>

#include "tests/import/program_run.h"
#include "tools/import/drawing.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

using namespace importtest;

#if ZEMRIK_IMPORT_DRAWS

// The pack's boards come from the same drawing: their words give back their bytes.
TEST(ImportText, ThePacksBoardsAreDrawnAgainFromTheirWords) {
    Workspace work("import-text-pack");
    struct Case {
        const char* file;
        const char* lines;
    };
    for (const Case& c : {Case{"code.tga", "--text code --text klompvoet"},
                          Case{"music.tga", "--text music --text dj --text stroopwafel"},
                          Case{"gfx.tga", "--text graphics --text tulpje --text '& molenwiek'"},
                          Case{"greets.tga",
                               "--text groeten --text 'team hagelslag' --text 'bitje & bytje' --text "
                               "'de molenaars' --text 'kaaskop crew' --text 'jij!'"}}) {
        SCOPED_TRACE(c.file);
        std::string output;
        ASSERT_EQ(run(work.path, std::string("zemrik-import ") + c.lines + " data/" + c.file, output), 0) << output;
        // When a line has to be shrunk or narrowed, the output reports it on an indented second
        // line, as the cases in LinesAreFittedOrRefusedWithTheirReason show. Finding no "\n  "
        // therefore means every line fitted at full size, which a board must do to come out byte
        // for byte like the pack's.
        EXPECT_EQ(output.find("\n  "), std::string::npos) << output;  // no line needed fitting
        // cmp exits 0 only when both files are identical. ZEMRIK_DATA_DIR is pasted inside single
        // quotes by string-literal concatenation, so a quote in that path would break the command.
        EXPECT_EQ(run(work.path, "cmp data/" + std::string(c.file) + " '" ZEMRIK_DATA_DIR "/" + c.file + "'", output),
                  0)
            << output;
    }
}

// The boards are gathered from the scene's own materials rather than listed by hand, so a board
// the scene adds is covered too.
TEST(ImportText, EveryBoardTheSceneNamesTakesACreatorsLines) {
    Workspace work("import-text-scene");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "data", fs::copy_options::recursive);
    std::unique_ptr<World> world;
    ASSERT_TRUE(loadWorld(work.file("data/creds.3ds"), world).ok);
    std::vector<std::string> boards;
    for (const Material& material : world->materials) {
        // Several materials may share one texture; the find keeps each name once, so each board is
        // redrawn once. Materials without a texture name no board.
        if (material.hasTexture && std::find(boards.begin(), boards.end(), material.textureName) == boards.end())
            boards.push_back(material.textureName);
    }
    // Asking for at least six distinct boards stops the loop below from passing with nothing in it
    // if the scene loaded but gave few textures.
    ASSERT_GE(boards.size(), 6u);
    std::string output;
    for (const std::string& board : boards) {
        SCOPED_TRACE(board);
        ASSERT_EQ(run(work.path, "zemrik-import --text CODE --text 'Alice Example' data/" + board, output), 0)
            << output;
        // rfind with position 0 can only match at the start, so this checks that the summary opens
        // the output. An indented fitting note after it would still pass.
        EXPECT_EQ(output.rfind(board + ": a credits board of a heading and one name in the pack's style, 256x256 "
                                       "24-bit TGA\n",
                               0),
                  0u)
            << output;
        // cmp -s prints nothing. A nonzero status shows the board was really rewritten with the
        // new words, not left as the pack's copy.
        EXPECT_NE(run(work.path, "cmp -s data/" + board + " '" ZEMRIK_DATA_DIR "/" + board + "'", output), 0);
    }
    // After every board is redrawn, the whole folder must still pass zemrik --check, so the new
    // boards keep what the scene needs.
    EXPECT_EQ(run(work.path, "zemrik --check data", output), 0) << output;
}

TEST(ImportText, LinesAreFittedOrRefusedWithTheirReason) {
    Workspace work("import-text-lines");
    struct Case {
        const char* lines;
        int status;
        const char* output;  // all of it
    };
    const std::vector<Case> cases = {
        {"--text 'ΚΏΔΙΚΑΣ' --text 'Zoë Šimić-Ørsted' --text 'Жанна'", 0,
         "music.tga: a credits board of a heading and two names in the pack's style, 256x256 24-bit TGA\n"
         "  line 2 \"Zoë Šimić-Ørsted\" drawn at 84% of its size and narrowed to fit the board\n"},
        {"--text 'Ensemble'", 0, "music.tga: a credits board of one line in the pack's style, 256x256 24-bit TGA\n"},
        {"--text CODE --text 'Bartholomew Fitzgerald'", 0,
         "music.tga: a credits board of a heading and one name in the pack's style, 256x256 24-bit TGA\n"
         "  line 2 \"Bartholomew Fitzgerald\" drawn at 52% of its size and narrowed to fit the board\n"},
        {"--text CODE --text 'Bartholomew Fitzgerald-Montgomery III'", 1,
         "zemrik-import: data/music.tga: line 2 \"Bartholomew Fitzgerald-Montgomery III\" is too long for the board, "
         "even in smaller letters; shorten it or split it over two --text lines\n"},
        {"--text CODE --text '漢字'", 1,
         "zemrik-import: data/music.tga: line 2 \"漢字\": the board's font (DejaVu Sans Bold) has no letter \"漢\" "
         "(U+6F22)\n"},
        {"--text CODE --text ' '", 1, "zemrik-import: data/music.tga: line 2 is empty; give each --text some words\n"},
        {"--text CODE --text \"$(printf 'a\\033[31mb')\"", 1,
         "zemrik-import: data/music.tga: line 2 \"a\\e[31mb\" holds bytes that are no text (control characters or no "
         "UTF-8)\n"},
        {"--text a --text b --text c --text d --text e --text f --text g", 1,
         "zemrik-import: data/music.tga: 7 lines of text; a board holds at most 6 (a heading and five names)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string output;
        EXPECT_EQ(run(work.path, std::string("zemrik-import ") + c.lines + " data/music.tga", output), c.status);
        // The whole output is compared, not a prefix, so an extra line fails. The escape byte made
        // by printf must come back written as \e, keeping the message itself printable.
        EXPECT_EQ(output, c.output);
    }
    std::string output;
    // Status 2 marks a wrong command line rather than bad words: --text aimed at a .pcx. The next
    // command, which names a picture as well as words, is refused the same way, though only its
    // status is checked.
    EXPECT_EQ(run(work.path, "zemrik-import --text CODE data/cycle1.pcx", output), 2);
    EXPECT_EQ(output.rfind("zemrik-import: --text draws a credits board: name a texture (*.tga) the scene uses, not "
                           "cycle1.pcx\n",
                           0),
              0u)
        << output;
    EXPECT_EQ(run(work.path, "zemrik-import --text CODE in.png data/code.tga", output), 2);
}

// Three changes are made to the folder before the sheet is drawn. cycle3.pcx becomes plain green,
// a new board extra.tga is added and galg.pcx is removed. The sheet has to follow the folder as it
// now is.
TEST(ImportSheet, EveryPictureOfTheFolderIsDrawnWithItsName) {
    Workspace work("import-sheet");
    fs::copy(ZEMRIK_DATA_DIR, work.path / "data", fs::copy_options::recursive);
    std::string output;
    ASSERT_EQ(run(work.path,
                  "convert -size 64x36 xc:'#00ff00' green.png && zemrik-import green.png data/cycle3.pcx && "
                  "zemrik-import --text NEW --text 'Board' data/extra.tga && rm data/galg.pcx",
                  output),
              0)
        << output;
    ASSERT_EQ(run(work.path, "zemrik-import --sheet data sheet.png", output), 0) << output;
    // The removed galg.pcx is still named in a note, with what it should be and the command that
    // makes it. So the sheet reports a missing picture it expected rather than silently leaving it
    // out.
    EXPECT_EQ(output,
              "sheet.png: 34 pictures of data with their names\n"
              "  not on the sheet: data/galg.pcx: cannot open: No such file or directory, expected an 8-bit PCX sprite "
              "that fits the view from (500, 150): at most 140x210; fix: zemrik-import PICTURE data/galg.pcx\n");
    const testsupport::RgbImage sheet = testsupport::readPng(work.file("sheet.png"));
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    // Six intro pictures 316 wide in a row; the third one is this folder's green.
    EXPECT_EQ(sheet.width, 1980);
    EXPECT_EQ(sheet.pixel(12 + 2 * 328 + 158, 44 + 88), 0x00FF00u);
    // The second picture must not be green. This fails the test if the probe hits the wrong column
    // or the whole sheet is green.
    EXPECT_NE(sheet.pixel(12 + 1 * 328 + 158, 44 + 88), 0x00FF00u);
    struct Case {
        const char* command;
        int status;
        const char* message;
    };
    // Status 1 is for a folder that does not exist. Status 2 is for command-line mistakes: no
    // output file, or an option --sheet does not take. Only the start of each message is checked,
    // so the third case needs just the "zemrik-import: --sheet" prefix.
    for (const Case& c :
         {Case{"zemrik-import --sheet nothing sheet.png", 1,
               "zemrik-import: nothing: not a folder; name the data folder to draw (for example: data)\n"},
          Case{"zemrik-import --sheet data", 2, "zemrik-import: --sheet DATA_DIR takes one file"},
          Case{"zemrik-import --sheet data --fit cover sheet.png", 2, "zemrik-import: --sheet"}}) {
        EXPECT_EQ(run(work.path, c.command, output), c.status) << c.command;
        EXPECT_EQ(output.rfind(c.message, 0), 0u) << c.command << ": " << output;
    }
}

#endif  // ZEMRIK_IMPORT_DRAWS

// A build without cairo (ZEMRIK_IMPORT_TEXT off, as for Windows) answers in one line.
TEST(ImportText, WithoutCairoBoardsAndSheetsAreRefusedInOneLine) {
    // The two calls share these out-parameters; only the returned Result is checked.
    std::string summary;
    std::vector<std::string> notes;
    // This test sits outside the ZEMRIK_IMPORT_DRAWS block and runs in every build, because it
    // calls the fallback functions directly instead of the program. The Result converts to false,
    // and its text names the target and how to import a painted board instead.
    const Result board = drawTextBoardWithoutCairo({"CODE"}, "data/code.tga", summary, notes);
    EXPECT_FALSE(board);
    EXPECT_EQ(board.text(),
              "data/code.tga: this zemrik-import was built without text boards (cairo); paint the board and import "
              "it as a picture: zemrik-import PICTURE data/code.tga");
    // The sheet's message names the output file, not the data folder given.
    const Result sheet = drawDataSheetWithoutCairo("data", "sheet.png", summary, notes);
    EXPECT_FALSE(sheet);
    EXPECT_EQ(sheet.text(), "sheet.png: this zemrik-import was built without contact sheets (cairo)");
}

}  // namespace
