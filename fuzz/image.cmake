# Fuzz targets of image/: zemrik_fuzzer(name source.cpp)
