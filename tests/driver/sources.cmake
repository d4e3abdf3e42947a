# Test sources of tests/driver/.
list(APPEND ZEMRIK_TEST_SOURCES
  driver/datafiles_test.cpp
  driver/demo_test.cpp)
