# Sources of driver/ that go into zemrik_core: the entry point, the frame loop and the timeline.
list(APPEND ZEMRIK_CORE_SOURCES
  driver/demo.cpp
  driver/timeline.cpp)
