// Writing an imported file so that the data folder never holds half of it.
#include "outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // In the target's own folder, so the rename cannot cross file systems; the dot hides it.
    std::string hidden = target.filename().string();
    hidden.insert(0, 1, '.');  // not "." + name: GCC 12 warns wrongly about that concatenation
    hidden += ".XXXXXX";
    std::string temporary = (target.parent_path() / hidden).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const int writeErrno = errno;
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    // mkstemp makes the file private; a data file gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 || !complete || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot write: " + std::strerror(written == bytes.size() ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
