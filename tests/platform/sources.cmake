# Test sources of tests/platform/, one folder per back-end as in platform/.
list(APPEND ZEMRIK_TEST_SOURCES
  platform/capture/bad_output_test.cpp
  platform/capture/capture_test.cpp
  platform/capture/pngframes_test.cpp
  platform/capture/video_test.cpp
  platform/desktop/music_test.cpp
  platform/desktop/options_test.cpp
  platform/musicclock_test.cpp
  platform/sdl/enlarge_test.cpp
  platform/sdl/layout_test.cpp
  platform/sdl/pacing_test.cpp
  platform/sdl/window_test.cpp)
