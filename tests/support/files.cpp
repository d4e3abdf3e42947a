// The file helpers of the tests; see files.h.
#include "support/files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

// mkdtemp replaces the trailing six X's in place, hence the writable string. Failure throws with
// errno.
static fs::path freshFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("zemrik-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    return pattern;
}

TempFolder::TempFolder(const std::string& tag) : path(freshFolder(tag)) {}

// The error_code overload keeps the destructor from throwing.
TempFolder::~TempFolder() {
    std::error_code ignored;  // a test that failed halfway may have left anything; nothing to report here
    fs::remove_all(path, ignored);
}

// The previous folder is captured before the change. If `folder` cannot be entered, current_path
// throws and no directory change is undone later.
WorkingDirectory::WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if the previous folder has gone.
    fs::current_path(previous_, ignored);
}

std::string readText(const fs::path& path) {
    // Binary, so bytes come back unchanged. A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    const std::string bytes = readText(path);
    return {bytes.begin(), bytes.end()};
}

bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::error_code ignored;  // a folder that cannot be made shows as the file that cannot be written
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed final flush show in the result.
    out.close();
    return static_cast<bool>(out);
}

bool writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::string frameName(long k) {
    char name[32];
    // Zero-padded to five digits, so 42 gives "frame-00042.png". Larger numbers simply get more
    // digits.
    std::snprintf(name, sizeof name, "frame-%05ld.png", k);
    return name;
}

}  // namespace testsupport
