// Offline runs of the show: --capture (PNG frames and audio.wav) and --video (one file with the music),
// with their progress, their summary, and what they say and keep when they cannot finish.
#include "platform/capture/offline.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/pendingfile.h"
#include "base/printable.h"
#include "base/view.h"
#include "driver/demo.h"
#include "platform/capture/capture.h"
#include "platform/capture/progress.h"
#include "platform/capture/video.h"

namespace fs = std::filesystem;

// Ctrl+C and SIGTERM end an offline run at the next frame, so it can finish or remove its files. A
// second signal ends the process at once: the file being written stays under its hidden temporary
// name, so the handler says so in one line (made before the run: a handler may only write), and the
// next run into the same place removes it.
static volatile std::sig_atomic_t stopSignal = 0;
static std::string secondSignalLine;

static void onStopSignal(int signal) {
    if (stopSignal == 0) {
        stopSignal = signal;
        return;
    }
    const ssize_t written = ::write(STDERR_FILENO, secondSignalLine.data(), secondSignalLine.size());
    static_cast<void>(written);
    ::_exit(128 + signal);
}

// `leftover` says what the second signal leaves behind, for its line.
static void catchStopSignals(const std::string& leftover) {
    // On a terminal the progress line may be open: the message starts a line of its own.
    secondSignalLine = std::string(::isatty(STDERR_FILENO) == 1 ? "\r\033[K" : "") + "zemrik: " +
                       printable("stopped at once by a second signal: " + leftover +
                                 " stays as a hidden partial file, which the next run there removes") +
                       "\n";
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The show's length in frames at this rate: its fade-out row starts where the row before it ends.
static long expectedShowFrames(FrameRate fps) {
    const double fadeOut = fadeOutStartTime();
    return fadeOut > 0 ? showFrames(fadeOut, fps) : 0;
}

static ProgressSettings progressSettings(const ProgramOptions& options) {
    ProgressSettings progress;
    progress.quiet = options.quiet;
    progress.terminal = ::isatty(STDERR_FILENO) == 1;
    progress.fps = options.fps;
    progress.expectedFrames = expectedShowFrames(options.fps);
    // A run with frames ends with the last frame of its range.
    if (options.lastFrame > 0 && !options.writeNoFrames)
        progress.expectedFrames = std::min(progress.expectedFrames, options.lastFrame);
    return progress;
}

// How a run of the show ended: WinMain's status, or the reason the back-end stopped it.
struct ShowEnd {
    int status = 0;
    std::optional<CaptureStop> stop;
};

static ShowEnd runShow(CaptureBackend& backend) {
    ShowEnd end;
    installDevices(backend.devices());
    char commandLine[] = "";
    try {
        end.status = WinMain(nullptr, nullptr, commandLine, 1);
    } catch (const CaptureStop& stop) {
        end.stop = stop;
    }
    installDevices({});
    return end;
}

static std::string framesText(const ProgramOptions& options) {
    return "--frames " + std::to_string(options.firstFrame) + ":" +
           (options.lastFrame < 0 ? std::string() : std::to_string(options.lastFrame));
}

static std::string pastTheEnd(const ProgramOptions& options, long shown) {
    return framesText(options) + " lies past the end of the show (" + std::to_string(shown) + " frames at " +
           frameRateText(options.fps) + " fps); nothing written";
}

// A size for people: a tiny file in kB rather than "0.0 MB".
static std::string megabytes(long long bytes) {
    char text[32];
    if (bytes < 100000) {
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    }
    return text;
}

// The music time `frames` frames last, to the sample; for messages.
static double musicSeconds(long frames, FrameRate fps) {
    return static_cast<double>(syntheticMusicFrames(frames, fps)) / kSampleRate;
}

static std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

// A range that starts after the show's last frame would render the whole show for nothing.
static bool rangeInShow(const ProgramOptions& options) {
    const long frames = expectedShowFrames(options.fps);
    if (options.writeNoFrames || frames <= 0 || options.firstFrame <= frames) return true;
    printMessage(pastTheEnd(options, frames));
    return false;
}

// The exit status of a run ended by a signal, as a shell reports it.
static int signalStatus() {
    return 128 + static_cast<int>(stopSignal);
}

// Old frames beside new ones would mix two runs in one video, so a folder that holds some is refused
// unless --force, which removes them before the run starts. Half-written files that a killed run left
// under their temporary names are never anyone's work: they go in any case.
static bool clearOldFrames(const ProgramOptions& options) {
    const auto isFrame = [](const std::string& name) {
        return name.size() == 15 && name.rfind("frame-", 0) == 0 && name.compare(11, 4, ".png") == 0;
    };
    std::vector<fs::path> old, leftovers;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options.captureFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (isFrame(name)) old.push_back(entry.path());
        if (isFrame(pendingTarget(name)) || pendingTarget(name) == "audio.wav") leftovers.push_back(entry.path());
    }
    if (!old.empty() && !options.force) {
        printMessage(options.captureFolder + " already holds frame-*.png files; --force replaces them");
        return false;
    }
    old.insert(old.end(), leftovers.begin(), leftovers.end());
    for (const fs::path& path : old) {
        if (!fs::remove(path, ec) && ec) {
            printMessage(path.string() + ": cannot remove: " + ec.message());
            return false;
        }
    }
    return true;
}

int runCapture(const ProgramOptions& options) {
    std::error_code ec;
    fs::create_directories(options.captureFolder, ec);
    if (ec || !fs::is_directory(options.captureFolder)) {
        printMessage(options.captureFolder + ": cannot create the capture folder" + (ec ? ": " + ec.message() : ""));
        return 1;
    }
    if (!rangeInShow(options) || !clearOldFrames(options)) return 1;
    catchStopSignals("the frame being written in " + options.captureFolder);
    Progress progress(progressSettings(options));
    CaptureSettings settings;
    settings.folder = options.captureFolder;
    settings.fps = options.fps;
    settings.firstFrame = options.firstFrame;
    settings.lastFrame = options.lastFrame;
    settings.writeFrames = !options.writeNoFrames;
    settings.encodeThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    settings.progress = &progress;
    settings.stopSignal = &stopSignal;
    CaptureBackend backend(settings);
    const ShowEnd end = runShow(backend);
    if (!end.stop && end.status != 0) return end.status;  // start-up failed and said why

    std::string error;
    const bool framesOk = !end.stop || end.stop->reason != CaptureStop::Failed ? backend.finishFrames(error)
                                                                               : (error = end.stop->message, false);
    const long written = backend.framesWritten();
    const std::string kept = written == 0   ? "no frame"
                             : written == 1 ? "frame " + std::to_string(options.firstFrame)
                                            : "frames " + std::to_string(options.firstFrame) + " to " +
                                                  std::to_string(options.firstFrame + written - 1);
    if (!framesOk) {
        progress.error(error + "; kept " + kept + " and no audio.wav in " + options.captureFolder);
        return 1;
    }
    const bool interrupted = end.stop && end.stop->reason == CaptureStop::Interrupted;
    if (!interrupted && settings.writeFrames && written == 0) {
        progress.error(pastTheEnd(options, backend.framesShown()));
        return 1;
    }
    if (!backend.writeAudio(error)) {
        progress.error(error + "; kept " + kept + " in " + options.captureFolder);
        return 1;
    }
    // The music audio.wav holds: from the first frame written to the last frame shown.
    const long first = settings.writeFrames ? std::min(options.firstFrame - 1, backend.framesShown()) : 0;
    const double music = musicSeconds(backend.framesShown() - first, options.fps);
    if (interrupted) {
        progress.error("interrupted at " + seconds(musicSeconds(backend.framesShown(), options.fps)) + ": kept " +
                       kept + " and audio.wav up to there in " + options.captureFolder);
        return signalStatus();
    }
    if (!settings.writeFrames) {
        progress.summary("wrote audio.wav, " + seconds(music) + ", and no frame (--frames none) to " +
                         options.captureFolder + " in " + seconds(progress.elapsed()));
        return 0;
    }
    progress.summary("wrote " + (written == 1 ? std::string("1 frame") : std::to_string(written) + " frames") + " (" +
                     megabytes(backend.bytesWritten()) + ") and audio.wav, " + seconds(music) + ", to " +
                     options.captureFolder + " in " + seconds(progress.elapsed()));
    return 0;
}

int runVideo(const ProgramOptions& options) {
    if (options.writeNoFrames) {
        printMessage("--frames none writes no video; use it with --capture");
        return 2;
    }
    if (!isVideoPath(options.videoFile)) {
        printMessage(options.videoFile + ": unknown video type: use .mp4, .mkv or .webm");
        return 1;
    }
    if (!rangeInShow(options)) return 1;
    std::error_code ec;
    // Checked before anything is rendered: the rename at the end would fail onto a folder.
    if (fs::is_directory(options.videoFile, ec)) {
        printMessage(options.videoFile + ": is a folder; give a file name such as " +
                     (fs::path(options.videoFile) / "show.mp4").string());
        return 1;
    }
    if (fs::exists(options.videoFile, ec) && !options.force) {
        printMessage(options.videoFile + " already exists; --force replaces it");
        return 1;
    }
    removePendingLeftovers(options.videoFile);
    VideoSettings videoSettings;
    videoSettings.path = options.videoFile;
    videoSettings.fps = options.fps;
    videoSettings.scale = options.videoScale;
    videoSettings.width = kSurfaceWidth;
    videoSettings.height = kSurfaceHeight;
    videoSettings.frameWidth = options.videoWidth;
    videoSettings.frameHeight = options.videoHeight;
    videoSettings.lossless = options.lossless;
    videoSettings.quality = options.quality;
    VideoWriter video;
    std::string error;
    if (!video.open(videoSettings, error)) {
        printMessage(error);
        return 1;
    }
    catchStopSignals(options.videoFile);
    Progress progress(progressSettings(options));
    CaptureSettings settings;
    settings.video = &video;
    settings.fps = options.fps;
    settings.firstFrame = options.firstFrame;
    settings.lastFrame = options.lastFrame;
    settings.progress = &progress;
    settings.stopSignal = &stopSignal;
    CaptureBackend backend(settings);
    const ShowEnd end = runShow(backend);
    if (!end.stop && end.status != 0) return end.status;  // start-up failed and said why
    if (end.stop && end.stop->reason == CaptureStop::Failed) {
        video.discard();
        progress.error(end.stop->message + "; the partial video was removed");
        return 1;
    }
    const bool interrupted = end.stop && end.stop->reason == CaptureStop::Interrupted;
    const long frames = video.framesWritten();
    if (frames == 0) {
        video.discard();
        progress.error(interrupted
                           ? "interrupted before frame " + std::to_string(options.firstFrame) + "; nothing written"
                           : pastTheEnd(options, backend.framesShown()));
        return interrupted ? signalStatus() : 1;
    }
    if (!video.finish(error)) {
        progress.error(error + "; the partial video was removed");
        return 1;
    }
    const std::string range =
        "frames " + std::to_string(options.firstFrame) + " to " + std::to_string(options.firstFrame + frames - 1);
    const std::string length = seconds(musicSeconds(frames, options.fps));
    if (interrupted) {
        progress.error("interrupted: " + options.videoFile + " holds " + range + " (" + length +
                       "), a complete, shorter video");
        return signalStatus();
    }
    progress.summary("wrote " + options.videoFile + ": " + range + ", " + length + " with music, " +
                     video.description() + ", " + megabytes(video.fileBytes()) + ", in " + seconds(progress.elapsed()));
    return 0;
}
