// The audio calls the driver makes, over whichever AudioDevice is installed. One music stream of
// 44100 Hz 16-bit stereo (any MP3 is converted to it), so a second is always 176400 bytes.
// Results: nonzero for success, as the driver expects.
#pragma once

#include <cstdint>

#include "platform/winsys.h"

using StreamHandle = std::uint32_t;

// device -1 is the default output; frequency must be 44100; flags and window are not used.
int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window);

// memory must be 0 (file is one of the program's data names, "data\\tune.mp3"); offset, length and
// flags are not used. Decodes the whole file; returns 0 when it cannot be read or decoded.
StreamHandle BASS_StreamCreateFile(int memory, const char* file, std::uint32_t offset, std::uint32_t length,
                                   std::uint32_t flags);

int BASS_Start();

// Starts the stream from its beginning; flush and flags are not used.
int BASS_StreamPlay(StreamHandle stream, int flush, std::uint32_t flags);

// Where the next BASS_StreamPlay starts, in bytes from the stream's beginning (whole stereo frames);
// the position then counts on from there. mode is not used. Zero where the device cannot.
int BASS_ChannelSetPosition(StreamHandle stream, std::uint64_t position, std::uint32_t mode);

// Bytes of the stream heard so far; never decreasing, and counting on as silence after its end.
std::uint32_t BASS_ChannelGetPosition(StreamHandle stream);

// Slides the volume to `volume` percent over about 1.5 s, in the background. Only a slide to silence
// (0) is supported; a slide requested while one runs or after one has ended changes nothing.
// speed and flags are not used.
int BASS_SlideVolume(int volume, int speed, int flags);

// Nonzero while the slide has not yet been heard to its end.
int BASS_IsSliding();

int BASS_Stop();
int BASS_Free();
