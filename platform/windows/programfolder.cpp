// The executable's folder on Windows, from the module's own wide-character file name, so a
// double-click, a shortcut or a command anywhere on the PATH all find data\ beside the program. The
// shared code opens files through narrow-character calls, whose reading of non-ASCII bytes depends
// on the C runtime and the code page; so a folder with other letters is handed on by its short
// (8.3) alias, which is plain ASCII, where the file system keeps one.
#include "platform/desktop/programfolder.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

static bool plainAscii(const std::wstring& wide) {
    for (const wchar_t c : wide)
        if (c == 0 || c > 0x7E) return false;
    return true;
}

static std::wstring moduleFileName() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return std::wstring(name.data(), length);
        if (name.size() >= 32768) return {};  // the longest path Windows has
        name.resize(name.size() * 2);
    }
}

std::string executableFolder(const char* argv0) {
    const std::wstring exe = moduleFileName();
    if (!exe.empty()) {
        std::wstring folder = fs::path(exe).parent_path().wstring();
        if (!plainAscii(folder)) {
            std::vector<wchar_t> shortName(folder.size() + 1);
            const DWORD length =
                GetShortPathNameW(folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
            if (length > 0 && length < shortName.size()) folder.assign(shortName.data(), length);
        }
        const std::u8string utf8 = fs::path(folder).u8string();
        return std::string(utf8.begin(), utf8.end());
    }
    std::error_code ec;
    return fs::absolute(argv0, ec).parent_path().string();
}
