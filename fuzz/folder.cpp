// Splitting a fuzz input into files, and the scratch data folder they are written to.
#include "fuzz/folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameBytes = 64;

std::string scratchFolder;

bool isNameByte(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

void removeScratchFolder() {
    std::error_code ec;
    if (!scratchFolder.empty()) fs::remove_all(scratchFolder, ec);
}

}  // namespace

std::vector<FolderFile> splitFolder(const std::uint8_t* data, std::size_t size) {
    std::vector<FolderFile> files;
    std::size_t at = 0;
    std::size_t total = 0;
    while (at < size) {
        FolderFile file;
        while (at < size && data[at] != 0) {
            if (file.name.size() < kMaxNameBytes) file.name.push_back(isNameByte(data[at]) ? data[at] : '_');
            ++at;
        }
        ++at;  // the terminator
        if (size < at || size - at < 7) break;
        const std::uint8_t period = data[at];
        const std::uint32_t declared =
            static_cast<std::uint32_t>(data[at + 1]) | static_cast<std::uint32_t>(data[at + 2]) << 8 |
            static_cast<std::uint32_t>(data[at + 3]) << 16 | static_cast<std::uint32_t>(data[at + 4]) << 24;
        std::size_t length = static_cast<std::size_t>(data[at + 5] | data[at + 6] << 8);
        at += 7;
        if (length > size - at) length = size - at;
        const std::uint8_t* content = data + at;
        at += length;

        if (file.name.empty()) continue;
        if (file.name[0] == '.') file.name[0] = '_';
        const std::size_t fileSize = declared < kMaxFolderFileBytes ? declared : kMaxFolderFileBytes;
        if (fileSize > kMaxFolderBytes - total) break;
        total += fileSize;
        const std::size_t kept = fileSize < length ? fileSize : length;
        file.bytes.assign(content, content + kept);
        file.bytes.resize(fileSize, 0);
        if (period > 0 && period <= length && kept == length) {
            // The pattern doubles with each copy: a megabyte takes some twenty copies.
            std::uint8_t* bytes = file.bytes.data();
            std::size_t filled = kept;
            std::size_t step = period;
            while (filled < fileSize) {
                const std::size_t n = std::min(step, fileSize - filled);
                std::memcpy(bytes + filled, bytes + filled - step, n);
                filled += n;
                step *= 2;
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

void enterScratchFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    scratchFolder = (base / ("zemrik-fuzz-" + std::to_string(getpid()))).string();
    fs::remove_all(scratchFolder, ec);
    fs::create_directories(fs::path(scratchFolder) / "data");
    fs::current_path(scratchFolder);
    std::atexit(removeScratchFolder);
}

void writeDataFolder(const std::vector<FolderFile>& files) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("data", ec)) fs::remove(entry.path(), ec);
    for (const FolderFile& file : files) {
        const std::string path = "data/" + file.name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        std::size_t done = 0;
        while (done < file.bytes.size()) {
            const ssize_t n = ::write(fd, file.bytes.data() + done, file.bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
}
