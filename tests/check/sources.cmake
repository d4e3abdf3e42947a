# Test sources of tests/check/.
list(APPEND ZEMRIK_TEST_SOURCES
  check/datacheck_test.cpp)
