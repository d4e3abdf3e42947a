# Test sources of tests/driver/.
list(APPEND ZEMRIK_TEST_SOURCES)
