# Test sources of tests/image/.
list(APPEND ZEMRIK_TEST_SOURCES
  image/pcx_test.cpp)
