// Where zemrik.exe starts. It is a GUI-subsystem program, so a double-click opens no console window
// behind the show; started from a console (cmd, PowerShell) it still writes its messages, --help and
// --version there by attaching to that console, and output its caller redirected to a file or a pipe
// stays there. (WinMain, where a GUI program usually starts, is the show's own in driver/demo.h: this
// one is wmain, linked with -municode.)
//
// The command line is read in its wide form. The shared code's narrow file calls read names in two
// ways on Windows: the C runtime's in the ANSI code page (UTF-8 where the manifest's code page is
// honoured), std::filesystem's byte for byte as Latin-1. Only plain ASCII reads the same in both, so
// an argument with other letters that names an existing file or folder is handed on by its short
// (8.3) name, and any other such argument is refused with a message instead of writing under a
// mangled name.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/printable.h"

// platform/desktop/main.cpp's main(), renamed for this program by packaging/windows/windows.cmake.
int zemrikMain(int argc, char** argv);

// A handle the caller gave us (a file, a pipe, a console): a GUI program started without one has none.
static bool hasStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points a standard stream, its descriptor (printMessage writes to descriptor 2 itself) and the
// process's handle at the console.
static void writeToConsole(DWORD which, FILE* stream, int fd) {
    if (!std::freopen("CONOUT$", "w", stream)) return;
    if (_fileno(stream) != fd) _dup2(_fileno(stream), fd);
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1) SetStdHandle(which, reinterpret_cast<HANDLE>(handle));
}

// Attached to the console it was started from, if any, the program also hears Ctrl+C there (a GUI
// program hears none of its own), also when its output is redirected.
static void attachToCallersConsole() {
    const bool out = hasStandardHandle(STD_OUTPUT_HANDLE), err = hasStandardHandle(STD_ERROR_HANDLE);
    // Started by a double-click or from another GUI program, there is no console to attach to, and
    // the messages that matter reach the viewer in a message box.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) writeToConsole(STD_OUTPUT_HANDLE, stdout, 1);
    if (!err) writeToConsole(STD_ERROR_HANDLE, stderr, 2);
}

static bool plainAscii(const wchar_t* wide) {
    for (; *wide; ++wide)
        if (*wide > 0x7E) return false;
    return true;
}

static std::string narrow(const wchar_t* wide, UINT page) {
    const int size = WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(page, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero, which std::string keeps on its own
    return text;
}

// The argument as every narrow file call reads it alike; false where it cannot be said so.
static bool asciiArgument(const wchar_t* wide, std::string& argument) {
    if (plainAscii(wide)) {
        argument = narrow(wide, CP_ACP);
        return true;
    }
    std::vector<wchar_t> shortName(GetShortPathNameW(wide, nullptr, 0) + 1);
    const DWORD length = GetShortPathNameW(wide, shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length == 0 || length >= shortName.size() || !plainAscii(shortName.data())) return false;
    argument = narrow(shortName.data(), CP_ACP);
    return true;
}

int wmain(int argc, wchar_t** wideArgv) {
    attachToCallersConsole();
    std::vector<std::string> arguments(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        if (asciiArgument(wideArgv[i], arguments[i])) continue;
        printMessage(quotedName(narrow(wideArgv[i], CP_UTF8)) +
                     ": on Windows a name with non-ASCII letters must be of a file or folder that exists (make "
                     "the folder first, or use a plain ASCII name)");
        return 2;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return zemrikMain(argc, argv.data());
}
