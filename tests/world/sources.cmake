# Test sources of tests/world/.
list(APPEND ZEMRIK_TEST_SOURCES)
