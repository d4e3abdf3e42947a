# Sources of base/: what every layer uses (the view and clock types, load status, data-file paths).
list(APPEND ZEMRIK_CORE_SOURCES
  base/datafiles.cpp
  base/printable.cpp)
