# Test sources of tests/raster/.
list(APPEND ZEMRIK_TEST_SOURCES
  raster/fixed_test.cpp
  raster/fill_test.cpp
  raster/fill_walk_test.cpp
)
