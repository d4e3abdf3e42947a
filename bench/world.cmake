# Benchmarks of world.
list(APPEND ZEMRIK_BENCH_SOURCES
  world_bench.cpp
)
