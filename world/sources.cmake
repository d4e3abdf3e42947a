# Sources of world/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  world/world.cpp
  world/meshprep.cpp
  world/load3ds.cpp
  world/textures.cpp
)
