# Benchmarks of pipeline.
list(APPEND ZEMRIK_BENCH_SOURCES
  pipeline_bench.cpp
)
