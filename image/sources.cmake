# Sources of image/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  image/pcx.cpp)
