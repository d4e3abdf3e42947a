// The error box on Linux: SDL's, when an X11 or Wayland display exists.
#include "platform/sdl/errorbox.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/chatter.h"

void showErrorBox(const std::string& text, const std::string& caption) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return;
    if (std::getenv("CI") || std::getenv("ZEMRIK_NO_DIALOGS")) return;
    withoutChatter(
        [&] { return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr); });
}
