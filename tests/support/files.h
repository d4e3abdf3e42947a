// What tests do with files and folders: a temporary folder that removes itself, a working directory
// that comes back, and a file's bytes read or written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder ("zemrik-TAG-XXXXXX", unique even between
// threads and processes), removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path operator/(const std::string& name) const { return path / name; }
    std::string file(const std::string& name) const { return (path / name).string(); }

    const fs::path path;
};

// Makes `folder` the working directory for the object's lifetime; the previous one comes back after.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path previous_;
};

// A fresh working directory holding an empty data folder, for the object's lifetime: what the loaders
// see when the show starts in a folder of its own.
struct DataFolder {
    TempFolder folder;
    fs::path path = folder.path;
    explicit DataFolder(const std::string& tag) : folder(tag), here((fs::create_directory(path / "data"), path)) {}

private:
    WorkingDirectory here;
};

// A file's bytes, whole; empty when it cannot be read.
std::string readText(const fs::path& path);
std::vector<std::uint8_t> readBytes(const fs::path& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool writeBytes(const fs::path& path, const std::string& bytes);
bool writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);

// The name the capture gives frame k (from 1): "frame-00042.png".
std::string frameName(long k);

}  // namespace testsupport
