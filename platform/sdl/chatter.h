// Keeping third-party chatter off standard error, so the program's own one-line messages are all a
// user reads. SDL reports its failures through SDL_GetError, which our messages quote; what the
// libraries under it print themselves (ALSA's search for a sound card, Wayland's and Mesa's complaints
// while SDL tries a driver that is not there) says nothing a user can act on.
#pragma once

#include <utility>

// While one lives, standard error goes to /dev/null.
class MutedStandardError {
public:
    MutedStandardError();
    ~MutedStandardError();
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int saved_ = -1;
};

template <class Call>
auto withoutChatter(Call&& call) {
    MutedStandardError muted;
    return std::forward<Call>(call)();
}

// Routes SDL's own log (its warnings and hints) away from standard error for the rest of the run.
void silenceSdlLog();
