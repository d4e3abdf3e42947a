// The one line a problem is told in, and the result that carries it.
#include "base/problem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/printable.h"

namespace {

// Builds a Problem from its parts in field order with the trailing flag false, so every case here
// is told as an error.
Problem problem(std::string path, std::string what, std::string expected = {}, std::string note = {},
                std::string fix = {}) {
    return {std::move(path), std::move(what), std::move(expected), std::move(note), std::move(fix), false};
}

// Each part has its place in the line, and only the path, which comes from outside, is escaped here.
TEST(Problem, TextPutsEachPartInItsPlace) {
    const struct {
        const char* what;
        Problem problem;
        const char* text;
    } cases[] = {
        {"a reader's problem", problem("data/cycle3.pcx", "not a version 5 PCX file"),
         "data/cycle3.pcx: not a version 5 PCX file"},
        {"with what is expected and the fix",
         problem("data/cycle3.pcx", "a 32-bit picture", "24 bits", {}, "zemrik-import a.png data/cycle3.pcx"),
         "data/cycle3.pcx: a 32-bit picture, expected 24 bits; fix: zemrik-import a.png data/cycle3.pcx"},
        {"the note after what is expected, before the fix",
         problem("/u/data/rule.pcx", "cannot open: No such file or directory", "an 8-bit 640x360 PCX backdrop",
                 "; looked in data and /u/data", "zemrik-import PICTURE /u/data/rule.pcx"),
         "/u/data/rule.pcx: cannot open: No such file or directory, expected an 8-bit 640x360 PCX backdrop; looked "
         "in data and /u/data; fix: zemrik-import PICTURE /u/data/rule.pcx"},
        {"no file to name", problem({}, "texture \"a.tga\", which lies outside the data folder"),
         "texture \"a.tga\", which lies outside the data folder"},
        {"a path that would act on a terminal", problem("data/\x1B[2J\xC6.pcx", "not a version 5 PCX file"),
         "data/\\e[2J\\xc6.pcx: not a version 5 PCX file"},
    };
    // text() joins path and what with ": ", adds ", expected " and that part when it is given,
    // then the note exactly as given (the case supplies its own "; "), then "; fix: " and the fix.
    // With no path the line begins at what. Only the path is escaped, so the quotes in the no-file
    // case stay as written.
    for (const auto& c : cases) EXPECT_EQ(c.problem.text(), c.text) << c.what;
}

TEST(Result, SuccessSaysNothingAndAFailureTellsItsProblem) {
    // A sentinel: a success must leave this string untouched.
    std::string error = "left alone";
    const Result success = Result::success();
    EXPECT_TRUE(success);
    EXPECT_EQ(success.text(), "");
    // report returns whether the result succeeded, and only a failure writes its text into the
    // string.
    EXPECT_TRUE(success.report(error));
    EXPECT_EQ(error, "left alone");

    // Built from only a path and what, so the problem's other parts are empty and text() ends
    // right after what.
    const Result failure = Result::failure("data/tune.mp3", "no MP3 audio in the file");
    EXPECT_FALSE(failure);
    EXPECT_EQ(failure.problem.path, "data/tune.mp3");
    EXPECT_EQ(failure.problem.what, "no MP3 audio in the file");
    EXPECT_FALSE(failure.problem.warning);
    EXPECT_EQ(failure.text(), "data/tune.mp3: no MP3 audio in the file");
    EXPECT_FALSE(failure.report(error));
    EXPECT_EQ(error, failure.text());
}

// The check and the import print through printLine: one escaped line each, in order with the rest.
TEST(PrintLine, WritesOneEscapedLine) {
    // A temporary file lets the test read back what printLine wrote between its neighbours on the
    // same stream.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("before\n", file);
    // A title-setting sequence, and a newline followed by a fake program prefix: both must come
    // out escaped so the message stays one line.
    printLine(file, "d/\x1B]0;owned\x07.pcx: picture is 800x600\nzemrik: fake");
    std::fputs("after\n", file);
    std::rewind(file);
    std::string written;
    // fgetc returns int, so EOF is told apart from a 0xFF byte.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
    std::fclose(file);
    // printLine adds exactly one newline of its own, and its line lands between "before" and
    // "after" in the order written.
    EXPECT_EQ(written, "before\nd/\\e]0;owned\\x07.pcx: picture is 800x600\\nzemrik: fake\nafter\n");
}

}  // namespace
