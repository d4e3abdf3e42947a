# Test sources of tests/scenes/.
# allocation_counter.cpp replaces the test program's global operator new and delete; it is the
# only such replacement and other tests reuse it through allocation_counter.h.
list(APPEND ZEMRIK_TEST_SOURCES
  scenes/allocation_counter.cpp
  scenes/allocation_test.cpp
  scenes/blend_test.cpp
  scenes/capture_test.cpp
  scenes/intro_test.cpp
  scenes/kernels_test.cpp
  scenes/story_test.cpp
  scenes/credits_test.cpp)
