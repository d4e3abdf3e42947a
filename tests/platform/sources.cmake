# Test sources of tests/platform/.
list(APPEND ZEMRIK_TEST_SOURCES)
