// The live window under Xvfb, with and without a window manager, on a laptop, a 1080p and a 4K screen:
// it lies inside the screen, the picture keeps 4:3 between black bars, and its pixels are the captured
// frame of the same music time enlarged by the chosen method (exactly, for sharp whole multiples).
// The window runs on the capture's synthetic clock (ZEMRIK_TEST_CLOCK) and holds one frame for the
// screenshot. Xvfb's GL draws in software, so the window draws with our own loops; the renderer's path
// (a GPU's) is tried too, forced. A window uncovered while its picture stands still shows it again.
// Skipped only where Xvfb cannot start.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/layout.h"
#include "support/background.h"
#include "support/files.h"
#include "support/png.h"
#include "support/program.h"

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

using testsupport::readText;
using testsupport::shellOutput;

// 8-bit RGB pixels, rows without gaps.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 3]; }
};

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
        xvfb_.emplace(size.width, size.height);
        display_ = xvfb_->display();
        if (display_.empty()) return why = "Xvfb did not start", false;
        if (!windowManager) return true;
        // The window manager is ready once it has announced itself on the root window; a loaded machine
        // may take a while, and one that exits at once is started again.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            if (wm_.ended()) {
                wm_.start({"openbox"}, {.folder = fs::temp_directory_path(), .environment = {"DISPLAY=" + display_}},
                          {}, -1);
            }
            if (shellOutput("xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                    .find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return why = "openbox did not start", false;
    }
    const std::string& display() const { return display_; }

private:
    std::optional<testsupport::VirtualScreen> xvfb_;
    testsupport::RunningProgram wm_;  // stopped first, while its display still exists
    std::string display_;
};

// The client area of the window titled Zemrik, in root coordinates.
PixelRect windowRect(const std::string& display) {
    const std::string info = shellOutput("xwininfo -display " + display + " -name Zemrik 2>/dev/null");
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
    const std::string text = shellOutput("xprop -display " + display + " -name Zemrik _NET_FRAME_EXTENTS 2>/dev/null");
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
    const std::string raw = shellOutput("import -display " + display + " -window root -depth 8 rgb:- 2>/dev/null");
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
    static std::optional<testsupport::TempFolder> temp;
    static fs::path folder;
    static Rgb captured;

    static void SetUpTestSuite() {
        temp.emplace("window");
        folder = temp->path;
        fs::create_directory_symlink(ZEMRIK_DATA_DIR, folder / "data");
        const std::string frames = std::to_string(kHeldFrame) + ":" + std::to_string(kHeldFrame);
        if (testsupport::runProgram(
                {ZEMRIK_BINARY, "--capture", "frames", "--fps", std::to_string(kFps), "--frames", frames},
                {.folder = folder})
                .status == 0) {
            const testsupport::RgbImage frame =
                testsupport::readPng(folder / "frames" / testsupport::frameName(kHeldFrame));
            captured = Rgb{frame.width, frame.height, frame.rgb};
        }
    }
    static void TearDownTestSuite() { temp.reset(); }
};

std::optional<testsupport::TempFolder> LiveWindow::temp;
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
    testsupport::RunningProgram show;
    ASSERT_TRUE(show.start(argv, {.folder = folder, .environment = env}, errFile));
    std::string line;
    const bool held = show.readLine(line, 120);
    show.closeLines();
    if (!held) {
        show.signal(SIGKILL);
        show.wait(10);
        FAIL() << "the window never held its frame: " << readText(errFile);
    }
    EXPECT_EQ(line, "zemrik: test clock holds frame " + std::to_string(kHeldFrame));
    if (c.cover) {
        // The held picture does not change again: what the other window hid must be drawn again.
        const std::string geometry = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + "+0+0";
        testsupport::RunningProgram cover;
        cover.start({"xmessage", "-geometry", geometry, "covering the show"},
                    {.folder = folder, .environment = {"DISPLAY=" + screen.display()}}, folder / "cover.err", -1);
        for (int tries = 0; tries < 100; ++tries) {
            if (shellOutput("xwininfo -display " + screen.display() + " -name xmessage 2>/dev/null")
                    .find("IsViewable") != std::string::npos)
                break;
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(300ms);
        cover.stop(10);
    }
    if (c.altEnter) {
        shellOutput("DISPLAY=" + screen.display() +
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
    show.signal(SIGTERM);  // acts as closing the window: the show fades out on the test clock and ends
    const int status = show.wait(120);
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
        shellOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR '" ZEMRIK_BINARY
                    "' --window 2>&1 >/dev/null </dev/null");
    EXPECT_NE(err.find("cannot open a window: no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
