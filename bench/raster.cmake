# Benchmarks of raster, and the plain fan filler they measure the fillers against.
list(APPEND ZEMRIK_BENCH_SOURCES
  raster_bench.cpp
  plain_fan.cpp
)
