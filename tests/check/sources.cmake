# Test sources of tests/check/.
list(APPEND ZEMRIK_TEST_SOURCES)
