// Files that appear whole or not at all: the bytes go to a hidden temporary file beside the target,
// which is renamed over the target only once everything has reached it. A full disk, a write error or
// an interrupted run never leaves a truncated file under the final name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();  // discards whatever was not committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates an empty temporary file ".<name>.XXXXXX" in the folder of `path`. On failure returns false
    // with error "<path>: cannot write: <reason>".
    bool create(const std::string& path, std::string& error);
    const std::string& path() const { return path_; }
    // For writers that open the file by name themselves (and close it before commit).
    const std::string& temporaryPath() const { return temporaryPath_; }
    // The temporary file opened for writing; null before create().
    std::FILE* stream();
    // Closes the stream, checks that every byte reached the file, and renames it to path(). On failure
    // the temporary file is removed and error says why, naming path(). With Sync::toDisk the bytes are
    // on the disk before the rename, so even a power cut leaves the old file or the new one.
    enum class Sync { no, toDisk };
    bool commit(std::string& error, Sync sync = Sync::no);
    // Removes the temporary file; nothing appears under path().
    void discard();

private:
    std::string path_, temporaryPath_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
};

// Writes `size` bytes as the whole of `path` through a PendingFile.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error,
                    PendingFile::Sync sync = PendingFile::Sync::no);

// The final name a PendingFile's temporary name stands for (".<name>.XXXXXX" gives "<name>"), or "" for
// any other name: a run killed outright leaves its temporary file, and a later run can recognise it.
// The six characters must be the letters and digits create() chooses from.
std::string pendingTarget(const std::string& fileName);

// Removes the temporary files that runs killed outright left for `path` (the files beside it whose
// pendingTarget() is its name); returns how many went. A file that cannot be removed is left alone.
int removePendingLeftovers(const std::string& path);
