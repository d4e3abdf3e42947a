// Data names resolve to native paths, ignoring letter case where the file system does not.
#include "base/datafiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/files.h"

namespace fs = std::filesystem;
using testsupport::DataFolder;

namespace {

TEST(DataPath, BackslashNamesBecomeNativeAndCaseIsIgnored) {
    DataFolder folder("datafiles");
    std::ofstream(folder.path / "data" / "Rule.PCX") << "x";
    EXPECT_EQ(dataPath("data\\rule.pcx"), "data/Rule.PCX");
    EXPECT_EQ(dataPath("data\\missing.pcx"), "data/missing.pcx");
}

TEST(ReadFileBytes, ReportsTheFileAndTheProblem) {
    DataFolder folder("datafiles");
    std::vector<std::uint8_t> bytes;
    const Result none = readFileBytes("data/none.bin", bytes);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.problem.path, "data/none.bin");
    EXPECT_NE(none.text().find("data/none.bin: cannot open"), std::string::npos);
    std::ofstream(folder.path / "data" / "big.bin") << "0123456789";
    const Result big = readFileBytes("data/big.bin", bytes, 4);
    EXPECT_FALSE(big);
    EXPECT_NE(big.text().find("too large"), std::string::npos);
    ASSERT_TRUE(readFileBytes("data/big.bin", bytes));
    EXPECT_EQ(bytes.size(), 10u);
}

// Only regular files are read, without waiting on anything else; the path in the message is escaped.
TEST(ReadFileBytes, RefusesWhatIsNotARegularFileAndEscapesThePath) {
    DataFolder folder("datafiles");
    fs::create_directory(folder.path / "data" / "dir");
    ASSERT_EQ(::mkfifo("data/pipe", 0600), 0);
    const struct {
        const char* path;
        bool opened;
        const char* error;
    } cases[] = {
        {"data/dir", true, "data/dir: not a regular file"},
        {"data/pipe", true, "data/pipe: not a regular file"},
        {"data/\x1B[2J\xC6.bin", false, "data/\\e[2J\\xc6.bin: cannot open: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        const Result read = readFileBytes(c.path, bytes);
        EXPECT_FALSE(read) << c.error;
        EXPECT_EQ(!read.problem.what.starts_with(kCannotOpen), c.opened) << c.error;
        EXPECT_EQ(read.text(), c.error);
    }
}

// A working directory, a program folder, a user's root and an installed root, each with or without a
// data folder, for the order data is looked up in; the lookup is put back as it was afterwards.
struct Lookup {
    testsupport::TempFolder top{"lookup"};
    fs::path work = top / "work", program = top / "prog", user = top / "user/zemrik",
             installed = top / "inst/share/games/zemrik";
    std::optional<testsupport::WorkingDirectory> here;
    Lookup() {
        for (const fs::path& p : {work, program, user, installed}) fs::create_directories(p);
        here.emplace(work);
        setProgramFolder(program.string());
        setDataRoots(user.string(), installed.string());
    }
    ~Lookup() {
        setProgramFolder("");
        setDataRoots("", "");
    }
    static void put(const fs::path& root, const char* name) {
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / name) << "x";
    }
};

TEST(DataLookup, TheFirstFolderThatExistsWinsAndOnlyTheLastTwoGoFileByFile) {
    enum { Work = 1, Program = 2, User = 4, Installed = 8 };
    const struct {
        const char* what;
        int hasA;     // where a.pcx is
        int hasB;     // where b.pcx is
        int folders;  // data folders that exist without a file
        const char* a;
        const char* b;  // relative to the temporary top
    } cases[] = {
        {"working directory first, used whole", Work | Program | User | Installed, Program | Installed, 0,
         "work/data/a.pcx", "work/data/b.pcx"},
        {"an empty working data folder still wins", Program, Program, Work, "work/data/A.PCX", "work/data/b.pcx"},
        {"beside the program, used whole", Program | User | Installed, Installed, 0, "prog/data/a.pcx",
         "prog/data/b.pcx"},
        {"the user's file, else the installed one", User | Installed, Installed, 0, "user/zemrik/data/a.pcx",
         "inst/share/games/zemrik/data/b.pcx"},
        {"missing everywhere: the installed path", Installed, 0, User, "inst/share/games/zemrik/data/a.pcx",
         "inst/share/games/zemrik/data/b.pcx"},
    };
    for (const auto& c : cases) {
        Lookup lookup;
        const fs::path roots[] = {lookup.work, lookup.program, lookup.user, lookup.installed};
        for (int i = 0; i < 4; ++i) {
            if (c.folders & (1 << i)) fs::create_directories(roots[i] / "data");
            if (c.hasA & (1 << i)) Lookup::put(roots[i], "a.pcx");
            if (c.hasB & (1 << i)) Lookup::put(roots[i], "b.pcx");
        }
        const auto relative = [&](const std::string& path) {
            return fs::path(path).is_absolute() ? fs::relative(path, lookup.top.path).string()
                                                : ("work" / fs::path(path)).string();
        };
        EXPECT_EQ(relative(dataPath("data\\A.PCX")), c.a) << c.what;
        EXPECT_EQ(relative(dataPath("data\\b.pcx")), c.b) << c.what;
    }
}

TEST(DataLookup, MessagesNameTheFoldersTriedAndTheWayBackToTheInstalledFile) {
    Lookup lookup;
    const std::string user = (lookup.user / "data").string(), installed = (lookup.installed / "data").string();
    EXPECT_EQ(dataFoldersChecked(), installed);  // no folder of the user's: only the installed one counts
    Lookup::put(lookup.user, "cycle1.pcx");
    Lookup::put(lookup.installed, "cycle1.pcx");
    Lookup::put(lookup.user, "mine.pcx");
    EXPECT_EQ(dataFoldersChecked(), user + " over " + installed);
    EXPECT_EQ(dataFileNote(dataPath("data\\cycle1.pcx")),
              "; it is your own copy: removing it falls back to the installed pack's " + installed + "/cycle1.pcx");
    EXPECT_EQ(dataFileNote(dataPath("data\\mine.pcx")), "");  // nothing installed to fall back to
    // Fixes go to the user's folder, never into the installed pack.
    EXPECT_EQ(dataFileTarget(installed + "/rule.pcx"), user + "/rule.pcx");
    EXPECT_EQ(dataFileTarget(user + "/rule.pcx"), user + "/rule.pcx");
    EXPECT_EQ(dataFileNote(dataPath("data\\none.pcx")),
              "; looked in data, " + (lookup.program / "data").string() + ", " + user + " and " + installed);
    std::vector<std::string> used;
    for (const DataFolderTried& tried : dataFoldersTried()) {
        if (tried.used) used.push_back(tried.folder);
    }
    EXPECT_EQ(used, (std::vector<std::string>{user, installed}));
    // A data folder in the working directory is used whole, so its messages need no list.
    fs::create_directories("data");
    EXPECT_EQ(dataFoldersChecked(), "data");
    EXPECT_EQ(dataFileNote(dataPath("data\\none.pcx")), "");
}

// The user's root follows the base directory rules; the installed one moves with the program.
TEST(DataLookup, RootsComeFromTheEnvironmentAndTheProgramsFolder) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    const struct {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* root;
    } cases[] = {
        {"/x/share", "/home/u", "/x/share/zemrik"},
        {"relative/share", "/home/u", "/home/u/.local/share/zemrik"},
        {nullptr, "/home/u", "/home/u/.local/share/zemrik"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(userDataRoot(), c.root) << (c.xdg ? c.xdg : "(unset)");
    }
    savedXdg ? ::setenv("XDG_DATA_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");

    Lookup lookup;
    setProgramFolder("/opt/zemrik/games");
    EXPECT_EQ(dataFoldersTried().back().folder, "/opt/zemrik/share/games/zemrik/data");
}

}  // namespace
