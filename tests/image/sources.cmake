# Test sources of tests/image/.
list(APPEND ZEMRIK_TEST_SOURCES)
