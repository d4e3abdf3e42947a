# The platform layer.
# ZEMRIK_PLATFORM_API_SOURCES: the toolkit, audio and desktop calls the driver makes, forwarding to the
#   installed back-end. No third-party code; compiled into zemrik_core so the driver links on its own.
# ZEMRIK_PLATFORM_SOURCES: the back-ends (SDL2, libmpg123, libpng) and the command line: zemrik_platform.
# ZEMRIK_PROGRAM_SOURCES: main(), the executable zemrik.
set(ZEMRIK_PLATFORM_API_SOURCES
  platform/bass.cpp
  platform/devices.cpp
  platform/ptc.cpp
  platform/winsys.cpp)
set(ZEMRIK_PLATFORM_SOURCES
  platform/capture.cpp
  platform/imagefiles.cpp
  platform/live.cpp
  platform/music.cpp
  platform/options.cpp)
set(ZEMRIK_PROGRAM_SOURCES platform/main.cpp)
