# Fuzz targets of world/: zemrik_fuzzer(name source.cpp)
# Seed corpus: tests/fixtures/3ds/ (./fuzz_3ds -dict= is not needed; chunk ids are found quickly).
zemrik_fuzzer(fuzz_3ds fuzz_3ds.cpp)
