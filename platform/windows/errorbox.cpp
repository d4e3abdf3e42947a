// The error box on Windows: the system's own MessageBoxA, as the show was first written for (the
// process runs with the UTF-8 code page, so the text's non-ASCII letters arrive intact).
#include "platform/sdl/errorbox.h"

#include <windows.h>

#include <cstdlib>

void showErrorBox(const std::string& text, const std::string& caption) {
    if (std::getenv("CI") || std::getenv("ZEMRIK_NO_DIALOGS")) return;
    MessageBoxA(GetForegroundWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
