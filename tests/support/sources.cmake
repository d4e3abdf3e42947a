# Test sources of tests/support/: the support library's own tests (the library is tests/support/CMakeLists.txt).
list(APPEND ZEMRIK_TEST_SOURCES
  support/support_test.cpp)
