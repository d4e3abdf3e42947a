# Sources of base/: what every layer uses (the view and clock types, load status, data-file paths,
# files written whole or not at all, message text safe for a terminal).
list(APPEND ZEMRIK_CORE_SOURCES
  base/datafiles.cpp
  base/pendingfile.cpp
  base/printable.cpp)
