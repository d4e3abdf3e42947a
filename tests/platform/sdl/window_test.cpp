// The live window under Xvfb, with and without a window manager, on a laptop, a 1080p and a 4K screen:
// it lies inside the screen, the picture keeps 4:3 between black bars, and its pixels are the captured
// frame of the same music time enlarged by the chosen method (exactly, for sharp whole multiples).
// The window runs on the capture's synthetic clock (ZEMRIK_TEST_CLOCK) and holds one frame for the
// screenshot. Xvfb's GL draws in software, so the window draws with our own loops; the renderer's path
// (a GPU's) is tried too, forced. A window uncovered while its picture stands still shows it again.
// Skipped only where Xvfb cannot start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/layout.h"

// Found by the test's failure messages through the type's namespace.
static void PrintTo(const PixelSize& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kFps = 10;
constexpr long kHeldFrame = 20;  // 1.9 s: the intro's pictures under the overlay, full of hard edges
constexpr PixelSize kPicture{640, 480};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command and returns what it printed; status through `status`.
std::string commandOutput(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int raw = pclose(pipe);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Reads a line from fd within the time limit; false at end of file or when time runs out.
bool readLine(int fd, std::string& line, std::chrono::seconds limit) {
    line.clear();
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

// Starts a program with its standard output on a pipe; environment entries are "NAME=value".
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& folder,
            int& outFd, const fs::path& errFile) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        if (chdir(folder.c_str()) != 0) _exit(127);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    outFd = fds[0];
    return pid;
}

int waitExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// 8-bit RGB pixels, rows without gaps.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 3]; }
};

// Any picture ImageMagick reads, as raw RGB.
Rgb readPicture(const std::string& source, int width, int height) {
    Rgb picture{width, height, {}};
    const std::string raw = commandOutput("convert '" + source + "' -depth 8 rgb:-");
    picture.bytes.assign(raw.begin(), raw.end());
    return picture;
}

// The captured frame enlarged as the window's plan says: nearest-neighbour by the multiple, then, for
// a smooth step, linear filtering with pixel centres aligned.
Rgb enlarge(const Rgb& frame, const ScalePlan& plan) {
    Rgb whole{frame.width * plan.multiple, frame.height * plan.multiple, {}};
    whole.bytes.resize(std::size_t(whole.width) * whole.height * 3);
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x)
            std::copy_n(frame.at(x / plan.multiple, y / plan.multiple), 3,
                        &whole.bytes[(std::size_t(y) * whole.width + x) * 3]);
    if (!plan.smoothStep) return whole;
    Rgb out{plan.target.width, plan.target.height, {}};
    out.bytes.resize(std::size_t(out.width) * out.height * 3);
    const double sx = double(whole.width) / out.width, sy = double(whole.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, whole.height - 1.0);
        const int y0 = int(fy), y1 = std::min(y0 + 1, whole.height - 1);
        const double wy = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, whole.width - 1.0);
            const int x0 = int(fx), x1 = std::min(x0 + 1, whole.width - 1);
            const double wx = fx - x0;
            for (int c = 0; c < 3; ++c) {
                const double top = whole.at(x0, y0)[c] * (1 - wx) + whole.at(x1, y0)[c] * wx;
                const double bottom = whole.at(x0, y1)[c] * (1 - wx) + whole.at(x1, y1)[c] * wx;
                out.bytes[(std::size_t(y) * out.width + x) * 3 + c] =
                    std::uint8_t(std::lround(top * (1 - wy) + bottom * wy));
            }
        }
    }
    return out;
}

struct WindowCase {
    const char* name;
    PixelSize screen;
    bool windowManager;
    std::vector<std::string> args;
    std::vector<std::string> env;  // beside DISPLAY and the test clock
    PixelSize window;              // the window's expected client size
    bool altEnter = false;         // toggle full screen with Alt+Enter before looking, then wait for `window`
    const char* notice = nullptr;  // a line expected on standard error
    bool cover = false;            // cover the whole screen with another window and take it away before looking
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

// An Xvfb server on a free display of its own choosing, with openbox when asked.
class Screen {
public:
    bool start(PixelSize size, bool windowManager, std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) return why = "no pipe", false;
        xvfb_ = fork();
        if (xvfb_ == 0) {
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string geometry = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        const bool ready = readLine(fds[0], number, 60s);
        close(fds[0]);
        if (!ready || number.empty()) return why = "Xvfb did not start", false;
        display_ = ":" + number;
        if (!windowManager) return true;
        // The window manager is ready once it has announced itself on the root window; a loaded machine
        // may take a while, and one that exits at once is started again.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (wm_ <= 0 || waitpid(wm_, nullptr, WNOHANG) == wm_) {
                int out = -1;
                wm_ = spawn({"openbox"}, {"DISPLAY=" + display_}, fs::temp_directory_path(), out, "/dev/null");
                close(out);
            }
            if (commandOutput("xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                    .find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return why = "openbox did not start", false;
    }
    ~Screen() {
        for (pid_t pid : {wm_, xvfb_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitExit(pid, 10s);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t xvfb_ = -1, wm_ = -1;
    std::string display_;
};

// The client area of the window titled Zemrik, in root coordinates.
PixelRect windowRect(const std::string& display) {
    const std::string info = commandOutput("xwininfo -display " + display + " -name Zemrik 2>/dev/null");
    auto field = [&](const char* label) {
        const auto at = info.find(label);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::string(label).size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}

// The borders a window manager drew around that window; zero without one, or in full screen.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

Frame frameExtents(const std::string& display) {
    const std::string text =
        commandOutput("xprop -display " + display + " -name Zemrik _NET_FRAME_EXTENTS 2>/dev/null");
    Frame frame;
    const auto equals = text.find('=');
    if (equals != std::string::npos)
        std::sscanf(text.c_str() + equals + 1, "%d, %d, %d, %d", &frame.left, &frame.right, &frame.top, &frame.bottom);
    return frame;
}

// One look at the screen: where the window is, and how its pixels compare with the captured frame
// enlarged for that window's size.
struct Look {
    PixelRect window;
    Frame border;
    bool shot = false;
    bool exact = false;  // a whole-multiple enlargement: every pixel must match
    std::int64_t barPixels = 0, differing = 0, sumDifference = 0, pixels = 1;

    double meanDifference() const { return double(sumDifference) / (double(pixels) * 3); }
    double differingShare() const { return double(differing) / double(pixels); }
    bool good() const {
        return shot && barPixels == 0 &&
               (exact ? sumDifference == 0 : meanDifference() < 1.5 && differingShare() < 0.002);
    }
};

Look compareWithFrame(const Rgb& captured, const std::string& display, PixelSize screen, ScaleMethod method) {
    Look look;
    look.window = windowRect(display);
    look.border = frameExtents(display);
    Rgb root{screen.width, screen.height, {}};
    const std::string raw = commandOutput("import -display " + display + " -window root -depth 8 rgb:- 2>/dev/null");
    root.bytes.assign(raw.begin(), raw.end());
    const PixelRect& window = look.window;
    look.shot = root.bytes.size() == std::size_t(screen.width) * screen.height * 3 && window.width > 0 &&
                window.x >= 0 && window.y >= 0 && window.x + window.width <= screen.width &&
                window.y + window.height <= screen.height;
    if (!look.shot) return look;
    const ScalePlan plan = planScaling({window.width, window.height}, kPicture, method);
    const Rgb expected = enlarge(captured, plan);
    look.exact = !plan.smoothStep;
    look.pixels = std::max<std::int64_t>(1, std::int64_t{plan.target.width} * plan.target.height);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const std::uint8_t* shown = root.at(window.x + x, window.y + y);
            const int px = x - plan.target.x, py = y - plan.target.y;
            if (px < 0 || py < 0 || px >= plan.target.width || py >= plan.target.height) {
                look.barPixels += shown[0] != 0 || shown[1] != 0 || shown[2] != 0;
                continue;
            }
            const std::uint8_t* want = expected.at(px, py);
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(shown[k]) - int(want[k]));
                worst = std::max(worst, d);
                look.sumDifference += d;
            }
            look.differing += worst > 24;
        }
    }
    return look;
}

class LiveWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    static fs::path folder;
    static Rgb captured;

    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("zemrik-window-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_directory_symlink(ZEMRIK_DATA_DIR, folder / "data");
        const std::string capture = "cd '" + folder.string() + "' && '" ZEMRIK_BINARY "' --capture frames --fps " +
                                    std::to_string(kFps) + " --frames " + std::to_string(kHeldFrame) + ":" +
                                    std::to_string(kHeldFrame) + " >/dev/null 2>&1";
        if (std::system(capture.c_str()) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05ld.png", kHeldFrame);
            captured = readPicture((folder / "frames" / name).string(), kPicture.width, kPicture.height);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
};

fs::path LiveWindow::folder;
Rgb LiveWindow::captured;

TEST_P(LiveWindow, LiesInsideTheScreenAndShowsTheCapturedFrameEnlarged) {
    const WindowCase& c = GetParam();
    ASSERT_EQ(captured.bytes.size(), std::size_t(640 * 480 * 3)) << "the capture of the reference frame failed";
    Screen screen;
    std::string why;
    if (!screen.start(c.screen, c.windowManager, why)) {
        if (why == "Xvfb did not start") GTEST_SKIP() << why;
        FAIL() << why;
    }
    std::vector<std::string> env = c.env;
    env.push_back("DISPLAY=" + screen.display());
    env.push_back("SDL_VIDEODRIVER=x11");  // the Xvfb screen, even where the desktop around the test is Wayland
    env.push_back("ZEMRIK_TEST_CLOCK=" + std::to_string(kFps) + ":" + std::to_string(kHeldFrame));
    std::vector<std::string> argv = {ZEMRIK_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const fs::path errFile = folder / (std::string(c.name) + ".err");
    int out = -1;
    const pid_t pid = spawn(argv, env, folder, out, errFile);
    ASSERT_GT(pid, 0);
    std::string line;
    const bool held = readLine(out, line, 120s);
    close(out);
    if (!held) {
        kill(pid, SIGKILL);
        waitExit(pid, 10s);
        FAIL() << "the window never held its frame: " << readText(errFile);
    }
    EXPECT_EQ(line, "zemrik: test clock holds frame " + std::to_string(kHeldFrame));
    if (c.cover) {
        // The held picture does not change again: what the other window hid must be drawn again.
        int coverOut = -1;
        const std::string geometry = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + "+0+0";
        const pid_t cover = spawn({"xmessage", "-geometry", geometry, "covering the show"},
                                  {"DISPLAY=" + screen.display()}, folder, coverOut, folder / "cover.err");
        close(coverOut);
        for (int tries = 0; tries < 100; ++tries) {
            if (commandOutput("xwininfo -display " + screen.display() + " -name xmessage 2>/dev/null")
                    .find("IsViewable") != std::string::npos)
                break;
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(300ms);
        kill(cover, SIGTERM);
        waitExit(cover, 10s);
    }
    if (c.altEnter) {
        commandOutput("DISPLAY=" + screen.display() +
                      " xdotool search --name Zemrik windowfocus --sync key alt+Return 2>&1");
    }
    const ScaleMethod method =
        std::find(c.args.begin(), c.args.end(), "smooth") != c.args.end() ? ScaleMethod::Smooth : ScaleMethod::Sharp;
    // The held frame is presented again and again; a window that has just changed size or mode is given
    // a few looks to settle.
    Look look;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::this_thread::sleep_for(500ms);
        look = compareWithFrame(captured, screen.display(), c.screen, method);
        if (look.window.width == c.window.width && look.window.height == c.window.height && look.good()) break;
    }
    kill(pid, SIGTERM);  // acts as closing the window: the show fades out on the test clock and ends
    const int status = waitExit(pid, 120s);
    const std::string err = readText(errFile);
    EXPECT_EQ(status, 0) << err;
    if (c.notice) {
        EXPECT_NE(err.find(c.notice), std::string::npos) << err;
    }

    const PixelRect& window = look.window;
    const Frame& border = look.border;
    // Inside the screen, with the frame a window manager adds.
    EXPECT_EQ((PixelSize{window.width, window.height}), c.window);
    EXPECT_GE(window.x - border.left, 0);
    EXPECT_GE(window.y - border.top, 0);
    EXPECT_LE(window.x + window.width + border.right, c.screen.width);
    EXPECT_LE(window.y + window.height + border.bottom, c.screen.height);
    if (c.windowManager && window.height < c.screen.height) {
        EXPECT_GT(border.top, 0) << "no title bar was seen";
    }
    EXPECT_TRUE(look.shot) << "no screenshot";
    EXPECT_EQ(look.barPixels, 0) << "the bars are not black";
    if (look.exact) {
        EXPECT_EQ(look.sumDifference, 0) << "a whole-multiple enlargement must show every pixel exactly";
    } else {
        // Renderers round linear filtering their own way: close on average, and nowhere far apart.
        EXPECT_LT(look.meanDifference(), 1.5);
        EXPECT_LT(look.differingShare(), 0.002);
    }
}

const WindowCase kCases[] = {
    {"LaptopWindowOnAMissingDisplay",
     {1366, 768},
     false,
     {"--window", "--display", "2"},
     {},
     {640, 480},
     false,
     "zemrik: there is no display 2 (displays 0 to 0); playing on display 0\n"},
    {"LaptopFullScreenWithManager", {1366, 768}, true, {}, {}, {1366, 768}},
    {"LaptopSizedSmoothWithManager", {1366, 768}, true, {"--size", "900x500", "--scale", "smooth"}, {}, {900, 500}},
    {"HdWindowWithManager", {1920, 1080}, true, {"--window"}, {}, {1280, 960}},
    {"HdFullScreen", {1920, 1080}, false, {}, {}, {1920, 1080}},
    {"HdFullScreenAltEnterToWindow", {1920, 1080}, false, {}, {}, {1280, 960}, true},
    {"HdAltEnterSoftware", {1920, 1080}, false, {"--window"}, {"SDL_RENDER_DRIVER=software"}, {1920, 1080}, true},
    {"HdAltEnterWithManager", {1920, 1080}, true, {"--window"}, {}, {1920, 1080}, true},
    {"HdWindowUncovered", {1920, 1080}, false, {"--window"}, {}, {1280, 960}, false, nullptr, true},
    {"UhdWindow", {3840, 2160}, false, {"--window"}, {}, {2560, 1920}},
    {"UhdFullScreenSmoothWithManager", {3840, 2160}, true, {"--scale", "smooth"}, {}, {3840, 2160}},
    // The renderer's path, which a GPU takes, kept where software would take our own (ZEMRIK_LIVE_PRESENT).
    {"HdFullScreenRenderer", {1920, 1080}, false, {}, {"ZEMRIK_LIVE_PRESENT=renderer"}, {1920, 1080}},
    {"LaptopSizedSmoothRenderer",
     {1366, 768},
     false,
     {"--size", "900x500", "--scale", "smooth"},
     {"ZEMRIK_LIVE_PRESENT=renderer"},
     {900, 500}},
    {"HdAltEnterSoftwareRenderer",
     {1920, 1080},
     false,
     {"--window"},
     {"SDL_RENDER_DRIVER=software", "ZEMRIK_LIVE_PRESENT=renderer"},
     {1920, 1080},
     true},
};

INSTANTIATE_TEST_SUITE_P(Xvfb, LiveWindow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a display the one message is the reason; the audio warning and the libraries' chatter
// would only bury it.
TEST(LiveWithoutDisplay, TheRealErrorIsTheOnlyLine) {
    const std::string err =
        commandOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR '" ZEMRIK_BINARY
                      "' --window 2>&1 >/dev/null </dev/null");
    EXPECT_NE(err.find("cannot open a window: no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
