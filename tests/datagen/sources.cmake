# Test sources of tests/datagen/.
list(APPEND ZEMRIK_TEST_SOURCES
  datagen/datapack_test.cpp
  datagen/creds3ds_test.cpp
  datagen/credits_world_test.cpp
  datagen/tune_test.cpp)
