# The platform layer (zemrik_platform) and the program's entry (zemrik).
set(ZEMRIK_PLATFORM_SOURCES
  platform/options.cpp)
set(ZEMRIK_PROGRAM_SOURCES platform/main.cpp)
