# Sources of check/ (the data folder check): in zemrik_platform, as it plays the music to check it.
list(APPEND ZEMRIK_PLATFORM_SOURCES
  check/datacheck.cpp)
