// The executable's folder on Linux: the kernel's link to the running file.
#include "platform/desktop/programfolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string executableFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path().string();
}
