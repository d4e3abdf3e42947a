# Test sources of tests/platform/.
list(APPEND ZEMRIK_TEST_SOURCES
  platform/capture_test.cpp
  platform/music_test.cpp
  platform/options_test.cpp)
