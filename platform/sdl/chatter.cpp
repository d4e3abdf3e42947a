// Third-party chatter kept off standard error; see chatter.h.
#include "platform/sdl/chatter.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Where the muted lines go: Windows names its null device NUL.
#ifdef _WIN32
static constexpr const char* kNullDevice = "NUL";
#else
static constexpr const char* kNullDevice = "/dev/null";
#endif

MutedStandardError::MutedStandardError() {
    std::fflush(stderr);
    const int devNull = ::open(kNullDevice, O_WRONLY | O_CLOEXEC);
    if (devNull < 0) return;
    saved_ = ::dup(2);
    if (saved_ >= 0) ::dup2(devNull, 2);
    ::close(devNull);
}

MutedStandardError::~MutedStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
}

static void dropSdlLog(void*, int, SDL_LogPriority, const char*) {}

void silenceSdlLog() {
    SDL_LogSetOutputFunction(dropSdlLog, nullptr);
}
