# The platform layer: the toolkit, audio and desktop interfaces the driver calls (in this folder),
# and one folder per back-end that implements them.
# ZEMRIK_PLATFORM_API_SOURCES: the interfaces, forwarding to the installed back-end. No third-party
#   code; compiled into zemrik_core so the driver links on its own (and builds for every back-end).
# ZEMRIK_PLATFORM_SOURCES: the desktop back-ends: sdl/ (window and sound), capture/ (files), and
#   desktop/ (the command line and the MP3 decoding both share): zemrik_platform.
# ZEMRIK_PROGRAM_SOURCES: main(), the executable zemrik.
set(ZEMRIK_PLATFORM_API_SOURCES
  platform/bass.cpp
  platform/devices.cpp
  platform/ptc.cpp
  platform/winsys.cpp)
set(ZEMRIK_PLATFORM_SOURCES
  platform/capture/capture.cpp
  platform/capture/imagefiles.cpp
  platform/capture/offline.cpp
  platform/capture/pngframes.cpp
  platform/capture/progress.cpp
  platform/capture/video.cpp
  platform/desktop/music.cpp
  platform/desktop/options.cpp
  platform/desktop/programfolder.cpp
  platform/sdl/audio.cpp
  platform/sdl/chatter.cpp
  platform/sdl/enlarge.cpp
  platform/sdl/errorbox.cpp
  platform/sdl/framebuffer.cpp
  platform/sdl/layout.cpp
  platform/sdl/live.cpp
  platform/sdl/pacing.cpp
  platform/sdl/testclock.cpp
  platform/sdl/window.cpp)
set(ZEMRIK_PROGRAM_SOURCES platform/desktop/main.cpp)
