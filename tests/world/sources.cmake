# Test sources of tests/world/.
list(APPEND ZEMRIK_TEST_SOURCES
  world/world_test.cpp
  world/meshprep_test.cpp
  world/load3ds_test.cpp
  world/malformed_test.cpp
  world/textures_test.cpp
  world/messages_test.cpp
  world/fixture_test.cpp
)
