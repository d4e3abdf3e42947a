# Sources of scenes/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  scenes/backdrop.cpp
  scenes/blend.cpp
  scenes/datarules.cpp
  scenes/intro.cpp
  scenes/kernels.cpp
  scenes/picture.cpp
  scenes/story.cpp
  scenes/credits.cpp)
