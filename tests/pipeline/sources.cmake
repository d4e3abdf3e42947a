# Test sources of tests/pipeline/.
list(APPEND ZEMRIK_TEST_SOURCES
  pipeline/keyframe_test.cpp
  pipeline/camera_test.cpp
  pipeline/clip_test.cpp
  pipeline/build_test.cpp
  pipeline/render_test.cpp
  pipeline/fastpath_test.cpp
)
