# Sources of base/: what every layer uses (the view and clock types, the problem a step reports,
# data-file paths, files written whole or not at all, message text safe for a terminal).
list(APPEND ZEMRIK_CORE_SOURCES
  base/datafiles.cpp
  base/pendingfile.cpp
  base/problem.cpp
  base/printable.cpp)
