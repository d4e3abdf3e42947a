// Finding and reading the program's data files.
#include "base/datafiles.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/printable.h"

namespace fs = std::filesystem;

static std::string programFolder;
static std::string userRoot;       // $XDG_DATA_HOME/zemrik: the user's own files, one by one
static std::string installedRoot;  // share/games/zemrik of the install the program belongs to

// The installed pack's root relative to the installed program's folder, fixed when the build is
// configured (../share/games/zemrik for /usr/games/zemrik); none in builds that are not installed.
#ifdef ZEMRIK_INSTALLED_DATA_ROOT
static constexpr const char* kInstalledRootFromProgram = ZEMRIK_INSTALLED_DATA_ROOT;
#else
static constexpr const char* kInstalledRootFromProgram = "";
#endif

void setProgramFolder(std::string folder) {
    programFolder = std::move(folder);
    const bool installable = kInstalledRootFromProgram[0] != '\0' && !programFolder.empty();
    setDataRoots(userDataRoot(),
                 installable ? (fs::path(programFolder) / kInstalledRootFromProgram).lexically_normal().string() : "");
}

// Finds part inside dir by name, ignoring letter case; the exact spelling wins when it exists.
static bool findIgnoringCase(const fs::path& dir, const std::string& part, fs::path& found) {
    std::error_code ec;
    if (fs::exists(dir / part, ec)) {
        found = dir / part;
        return true;
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (strcasecmp(name.c_str(), part.c_str()) == 0) {
            found = it->path();
            return true;
        }
    }
    return false;
}

// Resolves a relative slash-separated name below base, one part at a time, ignoring case.
static bool resolveBelow(const fs::path& base, const std::string& name, fs::path& out) {
    fs::path at = base;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && !findIgnoringCase(at, part, at)) return false;
        start = end + 1;
    }
    out = at;
    return true;
}

void setDataRoots(std::string user, std::string installed) {
    userRoot = std::move(user);
    installedRoot = std::move(installed);
}

std::string userDataRoot() {
    // XDG base directories: a relative $XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "zemrik").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local/share/zemrik").string();
    return {};
}

// The folder whose data folder is used whole (the working directory's, else the program's), or
// false when the user's and the installed roots are searched file by file instead. With neither
// root known, the program's folder (else the working directory) stands, as it always did.
static bool wholeDataRoot(fs::path& root) {
    std::error_code ec;
    const bool chain = !userRoot.empty() || !installedRoot.empty();
    if (fs::is_directory("data", ec)) {
        root = ".";
    } else if (!programFolder.empty() && (!chain || fs::is_directory(fs::path(programFolder) / "data", ec))) {
        root = programFolder;
    } else if (!chain) {
        root = ".";
    } else {
        return false;
    }
    return true;
}

// The roots searched file by file, in order.
static std::vector<std::string> chainedRoots() {
    std::vector<std::string> roots;
    for (const std::string* root : {&userRoot, &installedRoot}) {
        if (!root->empty()) roots.push_back(*root);
    }
    return roots;
}

std::string dataPath(std::string_view name) {
    std::string native(name);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (!native.empty() && native.front() == '/') return native;
    fs::path found;
    fs::path base;
    if (wholeDataRoot(base)) {
        if (resolveBelow(base, native, found)) return found.lexically_normal().string();
        return (base / native).lexically_normal().string();
    }
    const std::vector<std::string> roots = chainedRoots();
    for (const std::string& root : roots) {
        if (resolveBelow(root, native, found)) return found.lexically_normal().string();
    }
    return (fs::path(roots.back()) / native).lexically_normal().string();
}

std::vector<DataFolderTried> dataFoldersTried() {
    std::vector<DataFolderTried> tried;
    fs::path whole;
    const bool isWhole = wholeDataRoot(whole);
    const auto add = [&](const fs::path& root, bool used) {
        const std::string folder = (root / "data").lexically_normal().string();
        for (const DataFolderTried& t : tried) {
            if (t.folder == folder) return;
        }
        tried.push_back({folder, used});
    };
    add(".", isWhole && whole == ".");
    if (!programFolder.empty()) add(programFolder, isWhole && whole == programFolder);
    for (const std::string& root : chainedRoots()) add(root, !isWhole);
    return tried;
}

std::string dataFoldersChecked() {
    fs::path whole;
    if (wholeDataRoot(whole)) return (whole / "data").lexically_normal().string();
    std::error_code ec;
    std::string text;
    for (const std::string& root : chainedRoots()) {
        const fs::path folder = fs::path(root) / "data";
        // The user's folder counts only when there is one; the installed pack is named either way.
        if (root == userRoot && !installedRoot.empty() && !fs::is_directory(folder, ec)) continue;
        text += (text.empty() ? "" : " over ") + folder.lexically_normal().string();
    }
    return text;
}

// The name below root/ when path lies there ("data/cycle1.pcx"); empty otherwise.
static std::string nameBelow(const std::string& root, const std::string& path) {
    if (root.empty()) return {};
    const std::string mine = fs::path(path).lexically_normal().string();
    const std::string prefix = (fs::path(root) / "").lexically_normal().string();
    return mine.rfind(prefix, 0) == 0 ? mine.substr(prefix.size()) : std::string();
}

std::string dataFileTarget(const std::string& path) {
    const std::string name = nameBelow(installedRoot, path);
    if (name.empty() || userRoot.empty()) return path;
    return (fs::path(userRoot) / name).lexically_normal().string();
}

std::string dataFileNote(const std::string& path) {
    fs::path whole;
    if (wholeDataRoot(whole)) return {};
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::string folders;
        const std::vector<DataFolderTried> tried = dataFoldersTried();
        for (std::size_t i = 0; i < tried.size(); ++i) {
            folders += (i == 0 ? "" : i + 1 == tried.size() ? " and " : ", ") + printable(tried[i].folder);
        }
        return "; looked in " + folders;
    }
    const std::string name = nameBelow(userRoot, path);
    fs::path installed;
    if (name.empty() || installedRoot.empty() || !resolveBelow(installedRoot, name, installed)) return {};
    return "; it is your own copy: removing it falls back to the installed pack's " +
           printable(installed.lexically_normal().string());
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    fs::path found;
    if (resolveBelow(base, std::string(name), found)) return found.lexically_normal().string();
    return (base / std::string(name)).lexically_normal().string();
}

Result readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    const auto failed = [&](std::string what) { return Result::failure(path, std::move(what)); };
    // Non-blocking, so a FIFO named by a data file cannot stall start-up before fstat refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(std::string(kCannotOpen) + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return failed("not a regular file");
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return failed("file too large (" + std::to_string(size) + " bytes)");
    }
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != bytes.size()) return failed("read error");
    return Result::success();
}
