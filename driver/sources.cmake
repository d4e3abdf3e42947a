# Sources of driver/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  driver/datafiles.cpp
  driver/demo.cpp
  driver/timeline.cpp)
