# Fuzz targets of image/: zemrik_fuzzer(name source.cpp)
zemrik_fuzzer(pcx_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/pcx_fuzzer.cpp)
