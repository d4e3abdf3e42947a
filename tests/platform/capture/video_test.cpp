// Short videos checked with FFmpeg's own tools: container, streams, frame count, duration and start
// times follow the options; the music is the captured audio.wav to the sample (close to it in AAC);
// a decoded frame matches the PNG frame of the same time, and a lossless one is it exactly; two runs
// decode to the same frames; 16:9 frames, fractional rates, quality and ranges by music time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "base/view.h"
#include "platform/capture/offline_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readText;
using testsupport::runShell;
using testsupport::shellOutput;
using testsupport::shellQuoted;

// ffprobe's answer as key=value pairs ("streams.stream.0.codec_name" = "h264").
std::map<std::string, std::string> probe(const fs::path& file) {
    const std::string text = shellOutput(
        "ffprobe -v error -count_frames -of flat -show_entries "
        "format=format_name,duration:stream=codec_type,codec_name,width,height,"
        "pix_fmt,nb_read_frames,sample_rate,channels,duration,start_time '" +
        file.string() + "'");
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string value = line.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
            values[line.substr(0, eq)] = value;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

// The time of the first stretch of sound a player decodes, as ffprobe gives it ("0.000000").
std::string firstAudioFrameTime(const fs::path& file) {
    const std::string text = shellOutput(
        "ffprobe -v error -select_streams a -read_intervals %+0.1 -show_entries "
        "frame=pts_time -of csv=p=0 '" +
        file.string() + "'");
    return text.substr(0, text.find('\n'));
}

// The first 640x480 bytes of a yuv420p picture: its luma plane.
std::string lumaOf(const std::string& ffmpegInput) {
    return shellOutput("ffmpeg -v error " + ffmpegInput + " -frames:v 1 -f rawvideo -pix_fmt yuv420p -")
        .substr(0, 640 * 480);
}

double psnr(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

// Frames 12 to 31 at 10 fps: 2.0 s from the first intro frame (1.1 s), where pictures change and overlays blend.
constexpr int kFirst = 12, kLast = 31, kFrames = kLast - kFirst + 1;
constexpr const char* kRange = "--fps 10 --frames 12:31 --quiet";

class VideoRun : public offline::OfflineRun {
protected:
    // The capture and the videos made from the same frames, each made once for the tests that need it
    // (ctest runs every test in a process of its own).
    static inline std::optional<testsupport::TempFolder> sharedFolder;
    static inline fs::path shared;

    static void SetUpTestSuite() {
        sharedFolder.emplace("videos");
        shared = sharedFolder->path;
        fs::create_directory_symlink(ZEMRIK_DATA_DIR, shared / "data");
    }
    static void TearDownTestSuite() { sharedFolder.reset(); }

    void SetUp() override {
        offline::OfflineRun::SetUp();
        if (!fs::exists(fs::path(ZEMRIK_DATA_DIR) / "tune.mp3")) GTEST_SKIP() << "no data pack";
        if (shellOutput("command -v ffprobe").empty()) GTEST_SKIP() << "no ffprobe";
    }

    // The output `name` of a run over the shared range with these options: "cap" is the capture folder,
    // the rest are videos (.mp4 at --scale 1 for the comparisons with the PNG frames).
    static fs::path made(const std::string& name) {
        if (!fs::exists(shared / name)) {
            // The videos beside the usual ones: their own options, the same frames (NTSC: its own).
            const std::map<std::string, std::string> special = {
                {"master.mkv", "--video master.mkv --lossless --scale 1 " + std::string(kRange)},
                {"wide.mp4", "--video wide.mp4 --size 1920x1080 " + std::string(kRange)},
                {"best.mp4", "--video best.mp4 --quality 4 " + std::string(kRange)},
                {"usual.mp4", "--video usual.mp4 " + std::string(kRange)},
                {"ntsc.mp4", "--video ntsc.mp4 --scale 1 --fps 30000/1001 --from 1.1 --to 2.1 --quiet"},
            };
            const std::string args = special.count(name)      ? special.at(name)
                                     : name == "cap"          ? "--capture cap " + std::string(kRange)
                                     : name.ends_with(".mp4") ? "--video " + name + " --scale 1 " + kRange
                                                              : "--video " + name + " " + kRange;
            const testsupport::ProgramResult run =
                runShell(shellQuoted(ZEMRIK_BINARY) + " " + args, {.folder = shared});
            EXPECT_EQ(run.status, 0) << args << ": " << run.err;
        }
        return shared / name;
    }
};

struct ContainerCase {
    const char* file;
    const char* formatName;  // part of ffprobe's format_name
    const char* video;
    int width, height;
    const char* audio;
    int sampleRate;
};

TEST_F(VideoRun, EachContainerHoldsTheRangeAndItsMusic) {
    const ContainerCase cases[] = {
        {"clip.mp4", "mp4", "h264", 640, 480, "aac", 44100},
        {"clip.mkv", "matroska", "h264", 1280, 960, "flac", 44100},
        {"clip.webm", "webm", "vp9", 1280, 960, "opus", 48000},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto info = probe(made(c.file));
        EXPECT_NE(info["format.format_name"].find(c.formatName), std::string::npos) << info["format.format_name"];
        EXPECT_EQ(info["streams.stream.0.codec_type"], "video");
        EXPECT_EQ(info["streams.stream.0.codec_name"], c.video);
        EXPECT_EQ(info["streams.stream.0.width"], std::to_string(c.width));
        EXPECT_EQ(info["streams.stream.0.height"], std::to_string(c.height));
        EXPECT_EQ(info["streams.stream.0.pix_fmt"], "yuv420p");
        EXPECT_EQ(info["streams.stream.0.nb_read_frames"], std::to_string(kFrames));
        EXPECT_EQ(info["streams.stream.1.codec_type"], "audio");
        EXPECT_EQ(info["streams.stream.1.codec_name"], c.audio);
        EXPECT_EQ(info["streams.stream.1.sample_rate"], std::to_string(c.sampleRate));
        EXPECT_EQ(info["streams.stream.1.channels"], "2");
        EXPECT_NEAR(std::stod("0" + info["format.duration"]), kFrames / 10.0, 0.05);
        // Picture and sound both start at 0: the first picture and the first decoded sound. (WebM declares
        // Opus's encoder delay, so its first packet lies those 6.5 ms before 0 and its sound starts at 0.)
        EXPECT_EQ(info["streams.stream.0.start_time"], "0.000000");
        EXPECT_EQ(firstAudioFrameTime(made(c.file)), "0.000000");
        if (std::string(c.audio) != "opus") {
            EXPECT_EQ(info["streams.stream.1.start_time"], "0.000000");
        }
    }
    // The music, decoded whatever the container, lasts as long as the pictures.
    for (const char* file : {"clip.mp4", "clip.webm"}) {
        const std::string pcm =
            shellOutput("ffmpeg -v error -i '" + made(file).string() + "' -map 0:a -ac 2 -ar 44100 -f s16le -");
        EXPECT_NEAR(static_cast<double>(pcm.size()) / kMusicBytesPerSecond, kFrames / 10.0, 0.03) << file;
    }
}

// The capture of a range writes the music of those frames: the sound a video of them holds.
TEST_F(VideoRun, MkvMusicIsTheCapturedAudioToTheSample) {
    const std::string wav = readText(made("cap") / "audio.wav");
    const std::string pcm = shellOutput("ffmpeg -v error -i '" + made("clip.mkv").string() + "' -map 0:a -f s16le -");
    const std::size_t bytesPerFrame = kSampleRate * kBytesPerFrame / 10;
    ASSERT_EQ(pcm.size(), kFrames * bytesPerFrame);
    ASSERT_EQ(wav.size(), 44 + kFrames * bytesPerFrame);
    EXPECT_TRUE(pcm == wav.substr(44));
}

// The AAC coder's quality over the whole show's music (at one frame a second, so the picture costs
// little): the waveform's SNR against audio.wav, where FFmpeg's fast coder gives 20.6 dB on this music
// and its twoloop coder 26.2 dB. (Short stretches are no measure: there either coder may win.)
TEST_F(VideoRun, Mp4MusicIsCloseToTheCapturedAudio) {
    const std::string program = shellQuoted(ZEMRIK_BINARY);
    ASSERT_EQ(runShell(program + " --video whole.mp4 --fps 1 --scale 1 --quiet && " + program +
                           " --capture whole --fps 1 --frames none --quiet",
                       {.folder = shared})
                  .status,
              0);
    const std::string wav = readText(shared / "whole/audio.wav").substr(44);
    const std::string pcm =
        shellOutput("ffmpeg -v error -i '" + (shared / "whole.mp4").string() + "' -map 0:a -f s16le -");
    ASSERT_GE(pcm.size(), wav.size());
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i + 1 < wav.size(); i += 2) {
        const auto sample = [](const std::string& bytes, std::size_t at) {
            return static_cast<double>(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                                 static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        const double a = sample(wav, i), d = a - sample(pcm, i);
        signal += a * a;
        noise += d * d;
    }
    ASSERT_GT(noise, 0.0);
    EXPECT_GT(10.0 * std::log10(signal / noise), 25.0);
}

TEST_F(VideoRun, DecodedFramesMatchThePngFramesOfTheSameTime) {
    // The first frame of the range and a frame later in it, against the captured PNGs converted with
    // the same BT.709 studio-range matrix the video is tagged with.
    for (const int frame : {kFirst, kFirst + 15}) {
        const std::string name = testsupport::frameName(frame);
        const std::string expected =
            lumaOf("-i '" + (made("cap") / name).string() + "' -vf scale=out_color_matrix=bt709:out_range=tv");
        const std::string decoded = lumaOf("-i '" + made("clip.mp4").string() + "' -vf 'select=eq(n\\," +
                                           std::to_string(frame - kFirst) + ")'");
        EXPECT_GE(psnr(decoded, expected), 40.0) << name;
    }
}

TEST_F(VideoRun, TwoRunsDecodeToTheSameFrames) {
    const auto frames = [](const fs::path& file) {
        return shellOutput("ffmpeg -v error -i '" + file.string() + "' -f framemd5 - | grep -v '^#'");
    };
    const std::string first = frames(made("clip.mp4"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, frames(made("again.mp4")));
}

// --from and --to choose the same frames as --frames by music time (frame k shows (k - 1) / fps), and
// the same music with them.
TEST_F(VideoRun, FromAndToAreARangeByMusicTime) {
    ASSERT_EQ(runShell(shellQuoted(ZEMRIK_BINARY) + " --capture bytime --fps 10 --from 1.1 --to 3.1 --quiet",
                       {.folder = shared})
                  .status,
              0);
    EXPECT_EQ(offline::hashFolder(shared / "bytime"), offline::hashFolder(made("cap")));
}

// The exact master: FFV1 in .mkv decodes to the captured PNG frames' very pixels.
TEST_F(VideoRun, LosslessFramesAreThePngFrames) {
    auto info = probe(made("master.mkv"));
    EXPECT_EQ(info["streams.stream.0.codec_name"], "ffv1");
    EXPECT_EQ(info["streams.stream.0.nb_read_frames"], std::to_string(kFrames));
    EXPECT_EQ(info["streams.stream.1.codec_name"], "flac");
    const std::string decoded =
        shellOutput("ffmpeg -v error -i '" + made("master.mkv").string() + "' -f rawvideo -pix_fmt rgb24 -");
    const std::string frames = shellOutput("ffmpeg -v error -framerate 10 -start_number " + std::to_string(kFirst) +
                                           " -i '" + (made("cap") / "frame-%05d.png").string() + "' -frames:v " +
                                           std::to_string(kFrames) + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(frames.size(), std::size_t{kFrames} * 640 * 480 * 3);
    EXPECT_TRUE(decoded == frames);
}

// A 16:9 frame holds the picture at the largest whole scale that fits, centred between black bars:
// at 1920x1080 the 2x picture (1280x960) from (320, 60).
TEST_F(VideoRun, SixteenByNineFrameCentresThePictureBetweenBlackBars) {
    auto info = probe(made("wide.mp4"));
    EXPECT_EQ(info["streams.stream.0.width"], "1920");
    EXPECT_EQ(info["streams.stream.0.height"], "1080");
    const std::string luma =
        shellOutput("ffmpeg -v error -i '" + made("wide.mp4").string() + "' -frames:v 1 -f rawvideo -pix_fmt gray -")
            .substr(0, 1920 * 1080);
    ASSERT_EQ(luma.size(), 1920u * 1080u);
    int barError = 0;
    for (const auto& [x, y] : {std::pair{0, 0}, {310, 540}, {1610, 540}, {960, 50}, {960, 1030}, {1919, 1079}})
        barError = std::max(barError, static_cast<int>(static_cast<unsigned char>(luma[y * 1920 + x])));
    EXPECT_LE(barError, 2);
    // The picture itself: the PNG frame enlarged twice, as the video at --scale 2 shows it.
    const std::string inside = lumaOf("-i '" + made("wide.mp4").string() + "' -vf crop=1280:960:320:60,scale=640:480");
    const std::string expected =
        lumaOf("-i '" + (made("cap") / "frame-00012.png").string() + "' -vf scale=out_color_matrix=bt709:out_range=tv");
    EXPECT_GE(psnr(inside, expected), 35.0);
}

// NTSC's rates: frame k shows (k - 1) * 1001 / 30000 s, so 1.1 s to 2.1 s holds frames 34 to 63.
TEST_F(VideoRun, FractionalFrameRates) {
    auto info = probe(made("ntsc.mp4"));
    EXPECT_EQ(info["streams.stream.0.nb_read_frames"], "30");
    const std::string rate =
        shellOutput("ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 '" +
                    made("ntsc.mp4").string() + "'");
    EXPECT_EQ(rate, "30000/1001\n");
    EXPECT_NEAR(std::stod("0" + info["format.duration"]), 30 * 1001 / 30000.0, 0.03);
}

// A lower quality number is a better picture and a larger file.
TEST_F(VideoRun, QualityChoosesTheConstantQuality) {
    EXPECT_GT(fs::file_size(made("best.mp4")), fs::file_size(made("usual.mp4")) * 2);
}

}  // namespace

// A video of a few blank frames is a few kilobytes, which the summary says instead of "0.0 MB".
TEST_F(VideoRun, ATinyVideosSizeIsGivenInKilobytes) {
    const fs::path dir = shared / "tiny";
    fs::create_directories(dir);
    const testsupport::ProgramResult run =
        runShell(shellQuoted(ZEMRIK_BINARY) + " --video tiny.mkv --scale 1 --frames 1:1", {.folder = dir});
    ASSERT_EQ(run.status, 0);
    const std::string& err = run.err;
    EXPECT_NE(err.find(" kB, in "), std::string::npos) << err;
    EXPECT_EQ(err.find("0.0 MB"), std::string::npos) << err;
}
