# Sources of raster/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  raster/fill.cpp
)
