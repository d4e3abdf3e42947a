// Finding and reading the program's data files.
#include "base/datafiles.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/printable.h"

namespace fs = std::filesystem;

static std::string programFolder;

void setProgramFolder(std::string folder) {
    programFolder = std::move(folder);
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

std::string dataPath(std::string_view name) {
    std::string native(name);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (!native.empty() && native.front() == '/') return native;
    std::error_code ec;
    fs::path base = ".";
    if (!fs::is_directory("data", ec) && !programFolder.empty()) base = programFolder;
    fs::path found;
    if (resolveBelow(base, native, found)) return found.lexically_normal().string();
    return (base / native).lexically_normal().string();
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    fs::path found;
    if (resolveBelow(base, std::string(name), found)) return found.lexically_normal().string();
    return (base / std::string(name)).lexically_normal().string();
}

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, FileProblem& problem,
                   std::size_t maxBytes) {
    problem = {};
    // Non-blocking, so a FIFO named by a data file cannot stall start-up before fstat refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem.reason = std::strerror(errno);
        return false;
    }
    problem.opened = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem.reason = "not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) {
        ::close(fd);
        problem.reason = "file too large (" + std::to_string(size) + " bytes)";
        return false;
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
    if (got != bytes.size()) {
        problem.reason = "read error";
        return false;
    }
    return true;
}

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes) {
    FileProblem problem;
    if (readFileBytes(path, bytes, problem, maxBytes)) return true;
    error = printable(path) + (problem.opened ? ": " : ": cannot open: ") + problem.reason;
    return false;
}
