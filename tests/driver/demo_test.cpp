// The frame loop and the timeline, driven through WinMain with scripted devices and recording scenes.
#include "driver/demo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "driver/timeline.h"
#include "fake_devices.h"
#include "scenes/credits.h"
#include "scenes/intro.h"
#include "scenes/story.h"

namespace {

struct Drawn {
    int row;
    double t;
};
std::vector<Drawn> drawn;

template <int Row>
void recordRow(ViewBuffer view, MusicClock t) {
    drawn.push_back({Row, t});
    view[0] = 0x00FFFFFFu;  // first view pixel, surface row 60
    view[kViewPixels - 1] = 0x00FFFFFFu;
}

// The show's table with recording scenes in rows 1 to 3; row 4 keeps the real fade-out.
SceneTable recordingTable() {
    SceneTable table = sceneTable;
    table[1].renderer = recordRow<1>;
    table[2].renderer = recordRow<2>;
    table[3].renderer = recordRow<3>;
    return table;
}

Result loadNothing() {
    return Result::success();
}
Result loadFails() {
    return Result::failure("data/cycle3.pcx", "not a version 5 PCX file");
}

// A message carrying bytes straight from a data file, as a careless loader would make it.
Result loadFailsWithRawBytes() {
    return Result::failure("data/creds.3ds", "object \"\x1B]0;owned\x07\x1B[2J\xC6\" has no position track");
}

class DemoTest : public ::testing::Test {
protected:
    FakeConsole console;
    FakeAudio audio;
    FakeSystem system;
    SceneTable table = recordingTable();

    void SetUp() override {
        drawn.clear();
        installDevices({&console, &audio, &system});
        useSceneTable(&table);
        useSceneStartup(loadNothing);
    }
    void TearDown() override {
        startShowAt(0);
        installDevices({});
        useSceneTable(nullptr);
        useSceneStartup(nullptr);
    }
    int run() {
        char commandLine[] = "";
        return WinMain(nullptr, nullptr, commandLine, 1);
    }
    // Positions one frame apart at fps frames per second, from after the first frame on.
    void steadyClock(int frames, int fps) {
        for (int k = 1; k <= frames; ++k)
            audio.positions.push_back(static_cast<std::uint32_t>(k * kSampleRate * kBytesPerFrame / fps));
    }
};

TEST(SceneTimeline, RowsOfTheShow) {
    const double ends[kSceneRows] = {1.1, 16.8, 50.3, 64.0, 100.0, 0.0, 0.0};
    for (int row = 0; row < kSceneRows; ++row) EXPECT_EQ(sceneTable[row].endTime, ends[row]) << row;
    EXPECT_EQ(sceneTable[0].renderer, nullptr);
    EXPECT_EQ(sceneTable[1].renderer, renderIntro);
    EXPECT_EQ(sceneTable[2].renderer, renderStory);
    EXPECT_EQ(sceneTable[3].renderer, renderCredits);
    EXPECT_EQ(sceneTable[4].renderer, renderFadeOut);
    EXPECT_EQ(sceneTable[5].renderer, nullptr);
    EXPECT_EQ(sceneTable[6].renderer, nullptr);
}

TEST(SceneTimeline, AdvancesOnReachingAnEndTimeOneRowPerCallAndStaysOnTheLastRow) {
    useSceneTable(nullptr);
    sceneIndex = 0;
    advanceTimeline(1.0999);
    EXPECT_EQ(sceneIndex, 0);
    advanceTimeline(1.1);
    EXPECT_EQ(sceneIndex, 1);
    advanceTimeline(70.0);  // past rows 1, 2 and 3 at once
    EXPECT_EQ(sceneIndex, 2);
    advanceTimeline(70.0);
    advanceTimeline(70.0);
    EXPECT_EQ(sceneIndex, 4);
    advanceTimeline(70.0);
    EXPECT_EQ(sceneIndex, 4);
    for (int i = 0; i < 10; ++i) advanceTimeline(200.0);
    EXPECT_EQ(sceneIndex, kSceneRows - 1);
    sceneIndex = 0;
}

TEST_F(DemoTest, FirstFrameGetsZeroThenEachFrameTheTimeReadAfterThePreviousOne) {
    audio.positions = {bytesAt(0.5), bytesAt(1.1), bytesAt(1.2), bytesAt(1.3), bytesAt(64.0), bytesAt(64.1)};
    table[0].renderer = recordRow<0>;
    EXPECT_EQ(run(), 0);
    ASSERT_GE(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].row, 0);
    EXPECT_EQ(drawn[0].t, 0.0);
    EXPECT_EQ(drawn[1].row, 0);
    EXPECT_EQ(drawn[1].t, 0.5);
    EXPECT_EQ(drawn[2].row, 1);  // 1.1 reached: the intro draws with 1.1
    EXPECT_EQ(drawn[2].t, 1.1);
    EXPECT_EQ(drawn[3].t, bytesAt(1.2) / kMusicBytesPerSecond);
}

TEST_F(DemoTest, JumpInMusicTimeCatchesUpOneRowPerFrame) {
    audio.positions = {bytesAt(1.5), bytesAt(70.0)};
    EXPECT_EQ(run(), 0);
    std::vector<int> rows;
    for (const Drawn& d : drawn) rows.push_back(d.row);
    // Frame 1 lead-in (draws nothing), frame 2 intro with 1.5; the advance after it sees 70.0 and
    // moves one row only, so frame 3 is the story with 70.0, frame 4 the credits, then the fade-out.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(drawn[0].t, 1.5);
    EXPECT_EQ(rows[1], 2);
    EXPECT_EQ(drawn[1].t, 70.0);
    EXPECT_EQ(rows[2], 3);
    EXPECT_EQ(rows[3], 3);  // drawn by the fade-out row
    EXPECT_EQ(audio.slides, 1);
}

TEST_F(DemoTest, FadeOutRowStartsOneSlideKeepsTheCreditsDrawingAndTheLoopEndsWhenTheSlideEnds) {
    audio.positions = {bytesAt(63.9), bytesAt(64.0), bytesAt(64.1), bytesAt(64.2), bytesAt(64.3), bytesAt(64.4)};
    audio.slidePollsLeft = 3;
    // Walk the timeline up to the credits row first.
    audio.positions.insert(audio.positions.begin(), {bytesAt(1.1), bytesAt(16.8), bytesAt(50.3)});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(audio.slides, 1);
    EXPECT_TRUE(fadeStarted);
    // Frames: lead-in, intro, story, credits (63.9 read after it), credits, then fade-out frames.
    // The slide starts in the first fade-out frame; isSliding is true for 3 polls, so that frame and
    // two more go on, and the loop ends at the end of the frame whose poll says it is over.
    const int fadeFrames = 4;
    EXPECT_EQ(console.updates, 5 + fadeFrames);
    int credits = 0;
    for (const Drawn& d : drawn) credits += d.row == 3;
    EXPECT_EQ(credits, 2 + fadeFrames);
    EXPECT_EQ(audio.calls.back(), "free");
    EXPECT_TRUE(console.closed);
}

TEST_F(DemoTest, OneKeyIsConsumedPerFrameAndOtherKeysChangeNothing) {
    console.keysAfterFrame[1] = {'a', 'b', 13};
    console.keysAfterFrame[5] = {27};
    audio.positions = {bytesAt(0.1)};
    audio.slidePollsLeft = 2;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(console.keyReadAtFrame, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(audio.slides, 1);
    EXPECT_EQ(console.updates, 7);  // Escape read in frame 5, slide over at the poll of frame 7
}

TEST_F(DemoTest, EscapeStartsOneFadeAndASecondEscapeChangesNoState) {
    console.keysAfterFrame[2] = {27};
    console.keysAfterFrame[3] = {27};
    audio.positions = {bytesAt(0.1)};
    audio.slidePollsLeft = 4;
    EXPECT_EQ(run(), 0);
    // The second Escape asks the audio to slide again, which it ignores; the run still ends when the
    // first slide is over: polls in frames 2, 3, 4, 5 say sliding, frame 6's says over.
    EXPECT_EQ(audio.slides, 2);
    EXPECT_EQ(console.updates, 6);
    EXPECT_TRUE(drawn.empty());  // only the lead-in row was ever current
}

TEST_F(DemoTest, EscapeBeforeTheFadeOutRowMeansTheFadeOutStartsNoSecondSlide) {
    audio.positions = {bytesAt(63.0), bytesAt(64.0)};
    audio.positions.insert(audio.positions.begin(), {bytesAt(1.1), bytesAt(16.8), bytesAt(50.3)});
    console.keysAfterFrame[4] = {27};
    audio.slidePollsLeft = 10;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(audio.slides, 1);
}

TEST_F(DemoTest, StartUpOrderAndConsoleSettings) {
    console.keysAfterFrame[1] = {27};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"init", "createStream", "start", "play", "stop", "free"}));
    EXPECT_EQ(audio.streamPath, "data/tune.mp3");
    EXPECT_TRUE(console.fullscreen);
    EXPECT_EQ(console.title, "Zemrik");
    EXPECT_TRUE(system.boxes.empty());
}

TEST_F(DemoTest, ScenesDrawOnlyTheViewBandOfABlackSurface) {
    audio.positions = {bytesAt(2.0)};
    console.keysAfterFrame[2] = {27};
    audio.slidePollsLeft = 0;
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(console.lastCopy.size(), 640u * 480u);
    std::vector<std::uint32_t> expected(640 * 480, 0u);
    expected[60 * 640] = 0x00FFFFFFu;
    expected[420 * 640 - 1] = 0x00FFFFFFu;
    EXPECT_EQ(console.lastCopy, expected);
}

TEST_F(DemoTest, NoHighResolutionCounterEndsSilentlyBeforeAnythingElse) {
    system.frequency = 0;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_FALSE(console.opened);
    EXPECT_TRUE(system.boxes.empty());
}

TEST_F(DemoTest, AudioFailuresShowTheBassErrorBoxAndExitWithStatusOne) {
    struct Case {
        bool init, stream;
        const char* text;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, true, "Can't initialize device\n", {"init"}},
        {true, false, "Can't play the file\n", {"init", "createStream", "free"}},
    };
    for (const Case& c : cases) {
        FakeAudio fresh;
        fresh.initResult = c.init;
        fresh.streamResult = c.stream;
        FakeSystem box;
        installDevices({&console, &fresh, &box});
        EXPECT_EQ(run(), 1) << c.text;
        ASSERT_EQ(box.boxes.size(), 1u) << c.text;
        EXPECT_EQ(box.boxes[0].first, c.text);
        EXPECT_EQ(box.boxes[0].second, "BASS Error");
        EXPECT_EQ(fresh.calls, c.calls);
        EXPECT_FALSE(console.opened);
    }
}

TEST_F(DemoTest, SceneLoadFailureClosesTheConsoleAndNamesTheFile) {
    useSceneStartup(loadFails);
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].first, "data/cycle3.pcx: not a version 5 PCX file\n");
    EXPECT_TRUE(console.opened);
    EXPECT_TRUE(console.closed);
    EXPECT_EQ(console.updates, 0);
    EXPECT_FALSE(audio.playing);
    EXPECT_TRUE(audio.freed);
}

// Every message is one line in the program's voice on standard error; the box shows the same
// escaped text under its own caption.
TEST_F(DemoTest, MessagesAreOneEscapedLineAndTheBoxShowsTheSameText) {
    const std::string escaped = "data/creds.3ds: object \"\\e]0;owned\\x07\\e[2J\\xc6\" has no position track";
    const struct {
        const char* what;
        SceneStartup startup;
        bool audioFails;
        std::string line;
        std::string box;
        const char* caption;
    } cases[] = {
        {"scene load", loadFailsWithRawBytes, false, "zemrik: " + escaped + "\n", escaped + "\n", "Zemrik Error"},
        {"audio", loadFails, true, "zemrik: Can't play the file\n", "Can't play the file\n", "BASS Error"},
    };
    for (const auto& c : cases) {
        FakeAudio fresh;
        fresh.streamResult = !c.audioFails;
        FakeSystem box;
        installDevices({&console, &fresh, &box});
        useSceneStartup(c.startup);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
        ASSERT_EQ(box.boxes.size(), 1u) << c.what;
        EXPECT_EQ(box.boxes[0].first, c.box) << c.what;
        EXPECT_EQ(box.boxes[0].second, c.caption) << c.what;
    }
}

TEST_F(DemoTest, ConsoleFailureInTheLoopIsReportedAndExitsWithStatusOne) {
    console.throwAtUpdate = 3;
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].first, "fake console lost\n");
    EXPECT_TRUE(console.closed);  // released on the way out
    EXPECT_FALSE(audio.freed);    // the audio is left alone on this path
}

// A start later than 0 draws, unseen, the frames an uninterrupted run on the capture clock draws before
// it, then plays the music from there: the scenes are called with exactly the times, in exactly the
// rows, of the uninterrupted run, and the first frame shown is that run's frame at the start.
TEST_F(DemoTest, AStartReplaysTheCaptureClockThenPlaysTheMusicFromThere) {
    constexpr int kStartFrame = 1200;  // 20.0 s at 60 fps: frame 1201 is the first shown
    steadyClock(kStartFrame + 30, kReplayFps);
    console.keysAfterFrame[kStartFrame + 10] = {27};
    audio.slidePollsLeft = 0;
    ASSERT_EQ(run(), 0);
    const std::vector<Drawn> whole = drawn;

    drawn.clear();
    audio = FakeAudio{};
    console = FakeConsole{};
    audio.positions.assign(whole.size(), 0);
    for (int k = 1; k <= 30; ++k) audio.positions[static_cast<std::size_t>(k - 1)] = (kStartFrame + k) * 2940u;
    console.keysAfterFrame[10] = {27};
    audio.slidePollsLeft = 0;
    startShowAt(kStartFrame * 2940u);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"init", "createStream", "start", "setStart", "play", "stop", "free"}));
    EXPECT_EQ(audio.startFrame, kStartFrame * 735);
    EXPECT_EQ(console.updates, 10);  // only the frames from the start are shown
    ASSERT_EQ(drawn.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(drawn[i].row, whole[i].row) << i;
        EXPECT_EQ(drawn[i].t, whole[i].t) << i;
    }
    // The first frame shown draws the start's time.
    const std::size_t firstShown = whole.size() - 10;
    EXPECT_EQ(drawn[firstShown].t, 20.0);
}

// The same with the show's own scenes, whose state builds up frame by frame (the story's stages, the
// credits' first frame): the frame shown first at a start has the pixels of the uninterrupted run's
// frame at that time, as the capture draws it.
TEST_F(DemoTest, TheFirstFrameOfAStartIsTheUninterruptedRunsFrame) {
    if (!std::filesystem::exists("data/creds.3ds")) GTEST_SKIP() << "no data pack in the working folder";
    useSceneTable(nullptr);
    useSceneStartup(nullptr);
    struct Keeper : FakeConsole {
        std::map<int, std::vector<std::uint32_t>> kept;  // the frames asked for, by update
        void update() override {
            FakeConsole::update();
            if (kept.count(updates)) kept[updates] = lastCopy;
        }
    };
    // Frames at 1.1 s (the intro's first), 16.8 s (the story's), 30.25 s (a later stage), 50.3 s (the
    // credits' first) and 57.5 s. Each run ends with Escape after the last frame it needs.
    const std::vector<int> frames = {67, 1009, 1816, 3019, 3451};
    Keeper whole;
    for (const int frame : frames) whole.kept[frame];
    installDevices({&whole, &audio, &system});
    steadyClock(frames.back(), kReplayFps);
    whole.keysAfterFrame[frames.back()] = {27};
    audio.slidePollsLeft = 0;
    EXPECT_EQ(run(), 0);
    for (const int frame : frames) {
        SCOPED_TRACE(frame);
        Keeper started;
        started.kept[1];
        started.keysAfterFrame[1] = {27};
        FakeAudio music;
        music.slidePollsLeft = 0;
        installDevices({&started, &music, &system});
        startShowAt(static_cast<std::uint32_t>(frame - 1) * 2940u);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(started.updates, 1);
        ASSERT_EQ(started.kept[1].size(), 640u * 480u);
        EXPECT_TRUE(started.kept[1] == whole.kept[frame]);
    }
}

}  // namespace
