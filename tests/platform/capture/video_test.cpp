// Short videos checked with FFmpeg's own tools: container, streams, frame count and duration follow
// the options; the music is the captured audio.wav to the sample; a decoded frame matches the PNG
// frame of the same time; two runs decode to the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/capture/offline_run.h"

namespace {

namespace fs = std::filesystem;
using offline::readText;

// Standard output of a shell command.
std::string shellOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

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
    static inline fs::path shared;

    static void SetUpTestSuite() {
        shared = fs::temp_directory_path() / ("zemrik-videos-" + std::to_string(::getpid()));
        fs::remove_all(shared);
        fs::create_directories(shared);
        fs::create_directory_symlink(ZEMRIK_DATA_DIR, shared / "data");
    }
    static void TearDownTestSuite() { fs::remove_all(shared); }

    void SetUp() override {
        offline::OfflineRun::SetUp();
        if (!fs::exists(fs::path(ZEMRIK_DATA_DIR) / "tune.mp3")) GTEST_SKIP() << "no data pack";
        if (shellOutput("command -v ffprobe").empty()) GTEST_SKIP() << "no ffprobe";
    }

    // The output `name` of a run over the shared range with these options: "cap" is the capture folder,
    // the rest are videos (.mp4 at --scale 1 for the comparisons with the PNG frames).
    static fs::path made(const std::string& name) {
        if (!fs::exists(shared / name)) {
            const std::string args = name == "cap"            ? "--capture cap"
                                     : name.ends_with(".mp4") ? "--video " + name + " --scale 1"
                                                              : "--video " + name;
            const std::string command =
                "cd '" + shared.string() + "' && '" + ZEMRIK_BINARY + "' " + args + " " + kRange + " 2>stderr.txt";
            EXPECT_EQ(std::system(command.c_str()), 0) << args << ": " << readText(shared / "stderr.txt");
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
        EXPECT_NEAR(static_cast<double>(pcm.size()) / 176400.0, kFrames / 10.0, 0.03) << file;
    }
}

TEST_F(VideoRun, MkvMusicIsTheCapturedAudioToTheSample) {
    const std::string wav = readText(made("cap") / "audio.wav");
    const std::string pcm = shellOutput("ffmpeg -v error -i '" + made("clip.mkv").string() + "' -map 0:a -f s16le -");
    const std::size_t bytesPerFrame = 176400 / 10;
    ASSERT_GE(wav.size(), 44 + kLast * bytesPerFrame);
    ASSERT_EQ(pcm.size(), kFrames * bytesPerFrame);
    EXPECT_TRUE(pcm == wav.substr(44 + (kFirst - 1) * bytesPerFrame, kFrames * bytesPerFrame));
}

TEST_F(VideoRun, DecodedFramesMatchThePngFramesOfTheSameTime) {
    // The first frame of the range and a frame later in it, against the captured PNGs converted with
    // the same BT.709 studio-range matrix the video is tagged with.
    for (const int frame : {kFirst, kFirst + 15}) {
        char name[32];
        std::snprintf(name, sizeof name, "cap/frame-%05d.png", frame);
        const std::string expected = lumaOf("-i '" + (made("cap").parent_path() / name).string() +
                                            "' -vf scale=out_color_matrix=bt709:out_range=tv");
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

}  // namespace
