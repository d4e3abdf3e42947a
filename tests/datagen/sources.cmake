# Test sources of tests/datagen/.
list(APPEND ZEMRIK_TEST_SOURCES)
