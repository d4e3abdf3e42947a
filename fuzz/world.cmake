# Fuzz targets of world/: zemrik_fuzzer(name source.cpp)
# fuzz_3ds: the 3DS reader; seed it with tests/fixtures/3ds/ (./fuzz_3ds corpus-dir -max_len=4096).
zemrik_fuzzer(fuzz_3ds fuzz_3ds.cpp)
# zemrik_core is built without coverage instrumentation; compiling the reader into the target itself
# gives libFuzzer the branches to steer by (these objects win over the library's copies at link time).
target_sources(fuzz_3ds PRIVATE
  ${PROJECT_SOURCE_DIR}/world/load3ds.cpp
  ${PROJECT_SOURCE_DIR}/world/world.cpp
  ${PROJECT_SOURCE_DIR}/world/meshprep.cpp)
