# Test sources of tests/geometry/.
list(APPEND ZEMRIK_TEST_SOURCES
  geometry/vector_test.cpp
  geometry/frustum_test.cpp
)
