// The support library itself: what a test relies on when it runs a program, makes a folder or reads a
// picture back, including the failures it must report instead of hanging or crashing.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/background.h"
#include "support/files.h"
#include "support/png.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Both folders share a prefix yet must get different paths. The inner block ends their lives, so
// the check after it sees whether destruction removed the folder together with the nested file.
TEST(TempFolder, IsFreshAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        const TempFolder a("support"), b("support");
        EXPECT_NE(a.path, b.path);
        EXPECT_TRUE(fs::is_empty(a.path));
        // The explicit length of 3 keeps the zero byte inside "x\0y", so the round trip also shows
        // that binary content is not cut at the first NUL.
        ASSERT_TRUE(writeBytes(a / "deep/inside/file.bin", std::string("x\0y", 3)));  // folders made on the way
        EXPECT_EQ(readText(a / "deep/inside/file.bin"), std::string("x\0y", 3));
        // The path is copied out before the TempFolder is destroyed, because the object itself is
        // gone once the block closes.
        kept = a.path;
    }
    EXPECT_FALSE(fs::exists(kept));
}

// fs::equivalent compares the file itself rather than the spelling of the path, so a working
// directory reached through a symlinked temporary root still matches.
TEST(DataFolder, IsTheWorkingDirectoryWhileItLives) {
    const fs::path before = fs::current_path();
    {
        const DataFolder folder("support-data");
        EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.path));
        // This relative path resolves against the new working directory, so DataFolder must also
        // provide a data subfolder.
        EXPECT_TRUE(fs::is_directory("data"));
    }
    EXPECT_EQ(fs::current_path(), before);
}

TEST(Files, MissingOrUnwritableFilesAreEmptyOrFalse) {
    const TempFolder folder("support-files");
    EXPECT_EQ(readText(folder / "missing"), "");
    EXPECT_TRUE(readBytes(folder / "missing").empty());
    // Writing where a folder already stands must return false rather than throw.
    EXPECT_FALSE(writeBytes(folder.path, std::string("a folder is in the way")));
    // Frame numbers are padded to five digits: 7 gives frame-00007.png.
    EXPECT_EQ(frameName(7), "frame-00007.png");
}

TEST(RunProgram, KeepsStatusAndBothStreamsApart) {
    const TempFolder folder("support-run");
    struct Case {
        const char* command;
        int status;
        const char* out;
        const char* err;
    };
    // Every case runs in the temporary folder with the extra variable set. "read line" gets empty
    // standard input, so it prints "[]". "kill -9 $$" ends the shell by a signal, which gives
    // status -1 without counting as a timeout.
    for (const Case& c : {Case{"echo out; echo err >&2; exit 3", 3, "out\n", "err\n"}, Case{"pwd", 0, "", ""},
                          Case{"echo \"$ZEMRIK_SUPPORT_TEST\"", 0, "set\n", ""},
                          Case{"read line; echo \"[$line]\"", 0, "[]\n", ""}, Case{"kill -9 $$", -1, "", ""}}) {
        const ProgramResult run =
            runShell(c.command, {.folder = folder.path, .environment = {"ZEMRIK_SUPPORT_TEST=set"}});
        EXPECT_EQ(run.status, c.status) << c.command;
        EXPECT_FALSE(run.timedOut) << c.command;
        // pwd depends on where the folder lives, so it is compared with the folder's canonical
        // path instead of the table entry.
        if (std::string(c.command) == "pwd") {
            EXPECT_EQ(run.out, fs::canonical(folder.path).string() + "\n");
        } else {
            EXPECT_EQ(run.out, c.out) << c.command;
        }
        EXPECT_EQ(run.err, c.err) << c.command;
    }
    // A program that cannot be started gives status 127 and names itself on standard error.
    const ProgramResult missing = runProgram({"/nonexistent/zemrik-support-test"});
    EXPECT_EQ(missing.status, 127);
    EXPECT_NE(missing.err.find("cannot start /nonexistent/zemrik-support-test"), std::string::npos) << missing.err;
    // The quote is closed, the apostrophe is escaped, and the quote is reopened. The following
    // check shows the shell reads the result back as the single word it's.
    EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(runShell("printf %s " + shellQuoted("it's")).out, "it's");
}

// A hung program, and what it started, end at the limit instead of hanging the test.
TEST(RunProgram, TheTimeLimitEndsTheProgramAndItsChildren) {
    // The background sleep is a child that outlives the foreground one. Both must die at 0.5 s,
    // before echo runs. The 30 s bound leaves room for slow machines but stays well under the 60 s
    // sleep.
    const ProgramResult run = runShell("sleep 60 & sleep 60; echo never", {.timeoutSeconds = 0.5});
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.out, "");
    EXPECT_LT(run.wallSeconds, 30);
}

// readLine and wait each take a time limit in seconds. wait returns the exit status, or -1 when
// the program did not exit on its own.
TEST(RunningProgram, ReadsItsLinesAndSeesItsEnd) {
    RunningProgram program;
    ASSERT_TRUE(program.start({"/bin/sh", "-c", "echo first; echo second; read never_comes; exit 4"}));
    std::string line;
    ASSERT_TRUE(program.readLine(line, 30));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(program.readLine(line, 30));
    EXPECT_EQ(line, "second");
    EXPECT_EQ(program.wait(30), 4);  // standard input is empty: the read ends at once

    RunningProgram hung;
    // sleep writes nothing, so readLine gives up after 0.1 s, and wait(0.2) reports -1 with the
    // program marked as ended.
    ASSERT_TRUE(hung.start({"sleep", "60"}, {}, {}, -1));
    EXPECT_FALSE(hung.readLine(line, 0.1));  // no lines asked for
    EXPECT_EQ(hung.wait(0.2), -1);           // killed at the limit
    EXPECT_TRUE(hung.ended());

    RunningProgram stopped;
    ASSERT_TRUE(stopped.start({"sleep", "60"}));
    // The program dies from the signal and so has no exit status, which matches ProgramResult's
    // convention.
    stopped.signal(SIGTERM);
    EXPECT_EQ(stopped.wait(30), -1);  // ended by the signal, not by an exit
}

// A missing file and a non-PNG file must both produce an error that begins with the path and ": ".
// rfind with position 0 works as a starts-with test.
TEST(ReadPng, NamesTheFileAndTheProblem) {
    const TempFolder folder("support-png");
    ASSERT_TRUE(writeBytes(folder / "not.png", std::string("not a picture")));
    for (const fs::path& path : {folder / "missing.png", folder / "not.png"}) {
        const RgbImage image = readPng(path);
        EXPECT_FALSE(image.ok()) << path;
        EXPECT_EQ(image.error.rfind(path.string() + ": ", 0), 0u) << image.error;
        EXPECT_TRUE(frameView(image).empty());
    }
}

}  // namespace
