// Where zemrik.exe starts. It is a GUI-subsystem program, so a double-click opens no console window
// behind the show; started from a console (cmd, PowerShell) it still writes its messages, --help and
// --version there by attaching to that console, and output its caller redirected to a file or a pipe
// stays there. The command line is read in its wide form and handed on in UTF-8, so arguments with
// any letters arrive whole even where the process's code page is not UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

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

static void attachToCallersConsole() {
    const bool out = hasStandardHandle(STD_OUTPUT_HANDLE), err = hasStandardHandle(STD_ERROR_HANDLE);
    if (out && err) return;
    // Started by a double-click or from another GUI program, there is no console to attach to, and
    // the messages that matter reach the viewer in a message box.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) writeToConsole(STD_OUTPUT_HANDLE, stdout, 1);
    if (!err) writeToConsole(STD_ERROR_HANDLE, stderr, 2);
}

static std::string toUtf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero, which std::string keeps on its own
    return text;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    attachToCallersConsole();
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
        LocalFree(wide);
    } else {
        // Out of memory this early: the C runtime's own reading, in the process's code page.
        for (int i = 0; i < __argc; ++i) arguments.emplace_back(__argv[i]);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return zemrikMain(static_cast<int>(arguments.size()), argv.data());
}
