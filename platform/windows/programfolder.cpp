// The executable's folder on Windows, from the module's own file name (in UTF-8, like every path the
// program handles), so a double-click, a shortcut or a command anywhere on the PATH all find data\.
#include "platform/desktop/programfolder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string executableFolder(const char* argv0) {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) break;
        if (length < name.size()) {
            const std::u8string folder = fs::path(std::wstring(name.data(), length)).parent_path().u8string();
            return std::string(folder.begin(), folder.end());
        }
        if (name.size() >= 32768) break;  // the longest path Windows has
        name.resize(name.size() * 2);
    }
    std::error_code ec;
    return fs::absolute(argv0, ec).parent_path().string();
}
