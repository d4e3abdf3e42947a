# Benchmarks of raster.
list(APPEND ZEMRIK_BENCH_SOURCES
  raster_bench.cpp
)
