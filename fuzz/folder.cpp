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

// Longer names are cut here, but their remaining bytes are still consumed up to the terminator.
constexpr std::size_t kMaxNameBytes = 64;

// Absolute path kept for the exit handler; it stays empty until enterScratchFolder runs, so the
// handler then does nothing.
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

std::vector<FolderFile> splitFolder(const std::uint8_t* data, std::size_t size, std::size_t maxFileBytes) {
    std::vector<FolderFile> files;
    const std::size_t fileLimit = std::min(maxFileBytes, kMaxFolderFileBytes);
    std::size_t at = 0;
    std::size_t total = 0;
    while (at < size) {
        FolderFile file;
        while (at < size && data[at] != 0) {
            // A byte outside the allowed set becomes '_' rather than ending the name.
            if (file.name.size() < kMaxNameBytes) file.name.push_back(isNameByte(data[at]) ? data[at] : '_');
            ++at;
        }
        // If the input ended without a 0x00, at becomes size + 1, which the next check catches.
        ++at;  // the terminator
        // Seven header bytes must follow: period, four size bytes and two length bytes. Testing
        // size < at first keeps size - at from wrapping.
        if (size < at || size - at < 7) break;
        const std::uint8_t period = data[at];
        const std::uint32_t declared =
            static_cast<std::uint32_t>(data[at + 1]) | static_cast<std::uint32_t>(data[at + 2]) << 8 |
            static_cast<std::uint32_t>(data[at + 3]) << 16 | static_cast<std::uint32_t>(data[at + 4]) << 24;
        std::size_t length = static_cast<std::size_t>(data[at + 5] | data[at + 6] << 8);
        at += 7;
        // A length past the input is clipped: with 10 bytes left and length 300, the content is
        // those 10 bytes.
        if (length > size - at) length = size - at;
        const std::uint8_t* content = data + at;
        at += length;

        // A nameless entry is skipped, but its bytes have already been consumed.
        if (file.name.empty()) continue;
        if (file.name[0] == '.') file.name[0] = '_';
        file.size = std::min<std::size_t>(declared, fileLimit);
        // Once the running total would pass kMaxFolderBytes, this entry and every later one are
        // dropped. total never exceeds the limit, so the subtraction cannot wrap.
        if (file.size > kMaxFolderBytes - total) break;
        total += file.size;
        const std::size_t kept = std::min(file.size, length);
        file.content.assign(content, content + kept);
        // The period is kept only when it fits in the content and size did not cut the content.
        // For example, with length 10, period 4 and size 100, bytes 6..9 repeat for the last 90.
        file.period = period > 0 && period <= length && kept == length ? period : 0;
        files.push_back(std::move(file));
    }
    return files;
}

void enterScratchFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps folders of concurrent fuzzing processes apart; leftovers under the same
    // name are removed first.
    scratchFolder = (base / ("zemrik-fuzz-" + std::to_string(getpid()))).string();
    fs::remove_all(scratchFolder, ec);
    fs::create_directories(fs::path(scratchFolder) / "data");
    fs::current_path(scratchFolder);
    std::atexit(removeScratchFolder);
}

namespace {

// Loops because write may store fewer bytes than asked; a zero or negative return gives false.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// The part of a file past its content, written from one reused buffer that holds whole periods of
// the pattern, so consecutive writes continue it without a seam.
bool writeTail(int fd, const FolderFile& file) {
    static std::vector<std::uint8_t> buffer(64 * 1024);
    std::size_t left = file.size - file.content.size();
    std::size_t chunk = buffer.size();
    if (file.period == 0) {
        std::fill(buffer.begin(), buffer.end(), 0);
    } else {
        // Rounding chunk down to whole periods lets each write resume the pattern: with period 3,
        // chunk is 65535.
        chunk -= chunk % file.period;
        // One copy of the pattern, then the filled part doubled: a dozen copies, not one per period.
        std::memcpy(buffer.data(), file.content.data() + file.content.size() - file.period, file.period);
        for (std::size_t filled = file.period; filled < chunk; filled *= 2)
            std::memcpy(buffer.data() + filled, buffer.data(), std::min(filled, chunk - filled));
    }
    while (left > 0) {
        const std::size_t n = std::min(chunk, left);
        if (!writeAll(fd, buffer.data(), n)) return false;
        left -= n;
    }
    return true;
}

}  // namespace

void writeDataFolder(const std::vector<FolderFile>& files) {
    std::error_code ec;
    // Files from the previous input are removed first so they do not carry over into this run.
    for (const auto& entry : fs::directory_iterator("data", ec)) fs::remove(entry.path(), ec);
    for (const FolderFile& file : files) {
        const std::string path = "data/" + file.name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        // The tail is written only after all of the content was; a file that failed to open is
        // skipped.
        if (writeAll(fd, file.content.data(), file.content.size())) writeTail(fd, file);
        ::close(fd);
    }
}
