// Temporary file beside the target, renamed on success, removed on failure.
#include "base/pendingfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

// The characters of a temporary name's random part.
static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

static std::string cannotWrite(const std::string& path, int errorNumber) {
    return path + ": cannot write: " + std::strerror(errorNumber);
}

// Removes the temporary file of any create() that was not committed; a committed one has already
// lost its temporary path.
PendingFile::~PendingFile() {
    discard();
}

bool PendingFile::create(const std::string& path, std::string& error) {
    // Calling create() again on the same object first drops the earlier temporary file.
    discard();
    path_ = path;
    // The system's own idea of the last separator: '/' here, '/' or '\\' on Windows.
    const std::string name = std::filesystem::path(path).filename().string();
    // The folder keeps its trailing separator: "data/a.cfg" gives "data/" and "a.cfg", so a
    // candidate reads like "data/.a.cfg.Xk3p9Q".
    const std::string folder = path.substr(0, path.size() - name.size());
    // Six random letters, as mkstemp would choose; opened with the usual permissions (0666 less the
    // umask), which mkstemp would not give.
    static std::mt19937 random(std::random_device{}());
    // O_EXCL makes open fail with EEXIST when the name is taken. Only that error tries a fresh
    // name, up to 100 times; any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "." + name + ".";
        for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporaryPath_ = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    // errno still holds the error of the last open, EEXIST when all 100 names were taken.
    error = cannotWrite(path, errno);
    return false;
}

std::FILE* PendingFile::stream() {
    if (!stream_ && fd_ >= 0) {
        stream_ = ::fdopen(fd_, "wb");
        // The stream now owns the descriptor, so fd_ is dropped to keep it from being closed
        // twice. If fdopen fails, fd_ stays open and null is returned.
        if (stream_) fd_ = -1;
    }
    return stream_;
}

bool PendingFile::commit(std::string& error, Sync sync) {
    if (temporaryPath_.empty()) {
        error = path_ + ": cannot write: the file was never created";
        return false;
    }
    int problem = 0;
    // Cleared so that an error flag from an earlier fwrite, which leaves errno unset, is reported
    // as EIO rather than as a stale number.
    errno = 0;
    if (stream_) {
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) problem = errno ? errno : EIO;
        if (problem == 0 && sync == Sync::toDisk && ::fsync(::fileno(stream_)) != 0) problem = errno;
        // fclose runs even after a problem, and only the first problem is kept.
        if (std::fclose(stream_) != 0 && problem == 0) problem = errno;
        stream_ = nullptr;
    }
    // Reached when stream() was never called, for example by a writer that used temporaryPath().
    if (fd_ >= 0) {
        if (problem == 0 && sync == Sync::toDisk && ::fsync(fd_) != 0) problem = errno;
        if (::close(fd_) != 0 && problem == 0) problem = errno;
        fd_ = -1;
    }
    // std::filesystem's rename replaces an existing file on Windows too (where C's rename refuses).
    std::error_code renamed;
    if (problem == 0) std::filesystem::rename(temporaryPath_, path_, renamed);
    if (problem != 0 || renamed) {
        error = problem != 0 ? cannotWrite(path_, problem) : path_ + ": cannot write: " + renamed.message();
        // Both the stream and the descriptor are closed by now, so discard only removes the
        // temporary file.
        discard();
        return false;
    }
    // The temporary name is gone after the rename, so the destructor's discard has nothing to
    // remove.
    temporaryPath_.clear();
    return true;
}

void PendingFile::discard() {
    if (stream_) std::fclose(stream_);
    if (fd_ >= 0) ::close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
    temporaryPath_.clear();
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error,
                    PendingFile::Sync sync) {
    PendingFile file;
    if (!file.create(path, error)) return false;
    std::FILE* out = file.stream();
    // On the early return, the PendingFile's destructor removes the temporary file.
    errno = 0;
    if (!out || std::fwrite(data, 1, size, out) != size) {
        error = cannotWrite(path, errno ? errno : EIO);
        return false;
    }
    return file.commit(error, sync);
}

std::string pendingTarget(const std::string& fileName) {
    // "." + at least one character + "." + six random characters.
    if (fileName.size() < 9 || fileName[0] != '.' || fileName[fileName.size() - 7] != '.') return "";
    if (fileName.find_first_not_of(kLetters, fileName.size() - 6) != std::string::npos) return "";
    return fileName.substr(1, fileName.size() - 8);
}

int removePendingLeftovers(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string name = target.filename().string();
    // A bare name such as "a.cfg" is looked for beside the working directory.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // An empty name is skipped because it would match every unrelated file, whose
        // pendingTarget is "". Folders are never removed, and a failed removal is not counted.
        if (!name.empty() && pendingTarget(entry.path().filename().string()) == name && entry.is_regular_file(ec) &&
            fs::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}
