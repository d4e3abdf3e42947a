// The audio calls over the installed AudioDevice.
#include "platform/bass.h"

#include "base/datafiles.h"
#include "platform/devices.h"

// The one stream handle this layer hands out.
constexpr StreamHandle kMusicStream = 1;

// Set only by a successful BASS_Init and cleared by BASS_Free; every later call returns 0 while it
// is false.
static bool initialized = false;
// At most one stream is open at a time: a second BASS_StreamCreateFile returns 0 until BASS_Free
// clears this.
static bool streamOpen = false;

static AudioDevice* audio() {
    return installedDevices().audio;
}

int BASS_Init(int device, std::uint32_t frequency, std::uint32_t /*flags*/, WindowHandle /*window*/) {
    // Only the default device at 44100 Hz is accepted, and a repeated init fails instead of
    // initializing the device again.
    if (!audio() || device != -1 || frequency != 44100 || initialized) return 0;
    initialized = audio()->init();
    return initialized ? 1 : 0;
}

StreamHandle BASS_StreamCreateFile(int memory, const char* file, std::uint32_t /*offset*/, std::uint32_t /*length*/,
                                   std::uint32_t /*flags*/) {
    if (!initialized || memory != 0 || !file || streamOpen) return 0;
    streamOpen = audio()->createStream(dataPath(file));
    return streamOpen ? kMusicStream : 0;
}

int BASS_Start() {
    if (!initialized) return 0;
    audio()->start();
    return 1;
}

int BASS_StreamPlay(StreamHandle stream, int /*flush*/, std::uint32_t /*flags*/) {
    if (!initialized || !streamOpen || stream != kMusicStream) return 0;
    audio()->play();
    return 1;
}

int BASS_ChannelSetPosition(StreamHandle stream, std::uint64_t position, std::uint32_t /*mode*/) {
    // Positions are in bytes and one stereo 16-bit frame is 4 bytes, so an offset inside a frame
    // is refused; for example, 176400 bytes becomes frame 44100.
    if (!initialized || !streamOpen || stream != kMusicStream || position % 4 != 0) return 0;
    return audio()->setStart(static_cast<std::int64_t>(position / 4)) ? 1 : 0;
}

std::uint32_t BASS_ChannelGetPosition(StreamHandle stream) {
    if (!initialized || !streamOpen || stream != kMusicStream) return 0;
    return audio()->position();
}

int BASS_SlideVolume(int volume, int /*speed*/, int /*flags*/) {
    // Only a slide to silence is supported; any other target volume returns 0.
    if (!initialized || volume != 0) return 0;
    audio()->slideToSilence();
    return 1;
}

int BASS_IsSliding() {
    if (!initialized) return 0;
    return audio()->isSliding() ? 1 : 0;
}

int BASS_Stop() {
    if (!initialized) return 0;
    audio()->stop();
    return 1;
}

int BASS_Free() {
    if (!initialized) return 0;
    audio()->free();
    // Clearing both flags lets BASS_Init and BASS_StreamCreateFile succeed again.
    initialized = false;
    streamOpen = false;
    return 1;
}
