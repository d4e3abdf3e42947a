# Test sources of tests/driver/.
list(APPEND ZEMRIK_TEST_SOURCES
  driver/demo_test.cpp
  driver/messages_test.cpp)
