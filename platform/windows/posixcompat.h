// The few POSIX names the shared code uses that MinGW-w64 lacks, mapped onto Windows; force-included
// into every file of the Windows build (packaging/windows/windows.cmake), so shared code stays plain.
#pragma once

#include <fcntl.h>
#include <io.h>

#include <csignal>

// Handles are not inherited by programs we start (there are none), and files are opened in binary
// mode, which the Linux code takes for granted.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif
// Windows has no FIFOs to stall on and no controlling terminals to acquire.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

// Flushes the file's data to the disk.
inline int fsync(int fd) {
    return _commit(fd);
}

// sigaction for SIGINT and SIGTERM only: Ctrl+C, Ctrl+Break and closing the console arrive through
// the console's control handler (platform/windows/posixcompat.cpp) and call the handler once, as
// SA_RESETHAND asks; other signals keep the C runtime's handling.
#ifndef SA_RESETHAND
#define SA_RESETHAND 0x80000000
struct sigaction {
    void (*sa_handler)(int);
    int sa_mask;
    int sa_flags;
};
inline int sigemptyset(int* set) {
    *set = 0;
    return 0;
}
int sigaction(int signal, const struct sigaction* action, struct sigaction* old);
#endif
