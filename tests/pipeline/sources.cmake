# Test sources of tests/pipeline/.
list(APPEND ZEMRIK_TEST_SOURCES)
