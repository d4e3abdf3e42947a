# Test sources of tests/raster/.
list(APPEND ZEMRIK_TEST_SOURCES)
