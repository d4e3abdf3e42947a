// Console control events (Ctrl+C, Ctrl+Break, closing the window) delivered as the signals the shared
// code catches with sigaction.
#include <windows.h>

#include <atomic>

static std::atomic<void (*)(int)> interruptHandler{nullptr};
static std::atomic<void (*)(int)> terminateHandler{nullptr};

static BOOL WINAPI onConsoleEvent(DWORD event) {
    auto& slot = event == CTRL_C_EVENT ? interruptHandler : terminateHandler;
    // Once only: a second Ctrl+C finds no handler and ends the process the usual way.
    void (*handler)(int) = slot.exchange(nullptr);
    if (!handler) return FALSE;
    handler(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    if (event == CTRL_CLOSE_EVENT) {
        // Windows ends the process when this returns; give the run a moment to remove its files.
        Sleep(2000);
    }
    return TRUE;
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
    if (old) *old = {};
    if (!action) return 0;
    if (signal != SIGINT && signal != SIGTERM) {
        return std::signal(signal, action->sa_handler) == SIG_ERR ? -1 : 0;
    }
    (signal == SIGINT ? interruptHandler : terminateHandler).store(action->sa_handler);
    static const bool installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    return installed ? 0 : -1;
}
