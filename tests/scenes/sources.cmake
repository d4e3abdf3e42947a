# Test sources of tests/scenes/.
list(APPEND ZEMRIK_TEST_SOURCES)
