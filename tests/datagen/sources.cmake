# Test sources of tests/datagen/ (and the generator's file writers they test directly).
list(APPEND ZEMRIK_TEST_SOURCES
  datagen/datapack_test.cpp
  datagen/creds3ds_test.cpp
  datagen/credits_world_test.cpp
  datagen/tune_test.cpp
  datagen/writers_test.cpp
  ../tools/datagen/writers.cpp)
