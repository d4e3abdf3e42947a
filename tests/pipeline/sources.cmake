# Test sources of tests/pipeline/.
list(APPEND ZEMRIK_TEST_SOURCES
  pipeline/vector_test.cpp
  pipeline/frustum_test.cpp
)
