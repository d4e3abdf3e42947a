# Benchmarks of raster.
list(APPEND ZEMRIK_BENCH_SOURCES)
