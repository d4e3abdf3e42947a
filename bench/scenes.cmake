# Benchmarks of scenes.
list(APPEND ZEMRIK_BENCH_SOURCES
  scenes.cpp)
