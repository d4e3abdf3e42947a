# Fuzz targets of world/: zemrik_fuzzer(name source.cpp)
