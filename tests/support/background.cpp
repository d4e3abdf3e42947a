// Background programs through fork and exec; see background.h.
#include "support/background.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/environment.h"

namespace testsupport {

// The line pipe closes first. stop then sends SIGTERM, waits up to 10 seconds and kills after
// that.
RunningProgram::~RunningProgram() {
    closeLines();
    stop();
}

bool RunningProgram::start(const std::vector<std::string>& argv, const RunOptions& options,
                           const std::filesystem::path& errFile, int lineFd) {
    // A second start is refused while a child is still tracked.
    if (argv.empty() || pid_ > 0) return false;
    std::vector<std::string> args = argv, env = environmentWith(options.environment);
    // argp and envp point into args and env, which outlive the exec in the child.
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const std::string folder = options.folder.string(), err = errFile.string();
    int fds[2];
    // Both pipe ends are close-on-exec. Only a copy made with dup2, which clears that flag on the
    // new descriptor, reaches the program.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Standard input and output both go to /dev/null. Standard output is replaced afterwards
        // when lineFd is 1.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
        if (lineFd < 0) {
            // nothing to hand over: the pipe closes at exec
        } else if (fds[1] == lineFd) {
            ::fcntl(lineFd, F_SETFD, 0);  // already in place: only kept open across exec
        } else {
            ::dup2(fds[1], lineFd);
        }
        // An errFile that cannot be opened falls back to /dev/null.
        const int errors = err.empty() ? nothing : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errors >= 0 ? errors : nothing, 2);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        return false;
    }
    lines_ = fds[0];
    // With no lines wanted, the read end is dropped at once.
    if (lineFd < 0) closeLines();
    return true;
}

// Reads one byte at a time, so nothing past the newline is taken from the pipe. A partial line
// read before time runs out stays in `line` until the next call clears it.
bool RunningProgram::readLine(std::string& line, double seconds) {
    line.clear();
    if (lines_ < 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The time left is rounded down to whole milliseconds. A limit of 0.5 seconds gives poll
        // at most 500 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{lines_, POLLIN, 0};
        // A poll that times out or is interrupted loops back, and the check above then ends the
        // wait.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char c = 0;
        // End of output (read returns 0) or an error ends with false.
        if (::read(lines_, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

void RunningProgram::closeLines() {
    if (lines_ >= 0) ::close(lines_);
    lines_ = -1;
}

void RunningProgram::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

// Checks without blocking. Once the child is reaped, pid_ becomes -1, so later calls return true
// and signal does nothing.
bool RunningProgram::ended() {
    if (pid_ <= 0) return true;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    pid_ = -1;
    return true;
}

// Checks every 20 ms. Past the limit the child is killed and reaped, so no zombie is left.
int RunningProgram::wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ended()) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return status_ = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

void RunningProgram::stop(double seconds) {
    if (pid_ <= 0) return;
    signal(SIGTERM);
    wait(seconds);
}

// Xvfb picks a free display number and writes it on descriptor 3 (-displayfd 3). A line "1" gives
// ":1". Only that one line is needed, so the pipe is closed afterwards.
VirtualScreen::VirtualScreen(int width, int height) {
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string number;
    if (server_.start({"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp"}, {}, {}, 3) &&
        server_.readLine(number, 60) && !number.empty())
        display_ = ":" + number;
    server_.closeLines();
}

}  // namespace testsupport
