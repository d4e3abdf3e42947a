# Test sources of tests/base/.
list(APPEND ZEMRIK_TEST_SOURCES
  base/datafiles_test.cpp
  base/pendingfile_test.cpp
  base/printable_test.cpp
  base/problem_test.cpp)
