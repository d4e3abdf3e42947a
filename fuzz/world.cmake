# Fuzz targets of world/: zemrik_fuzzer(name source.cpp)
# fuzz_3ds: the 3DS reader; seed it with tests/fixtures/3ds/ (./fuzz_3ds corpus-dir -max_len=4096).
zemrik_fuzzer(fuzz_3ds fuzz_3ds.cpp)
