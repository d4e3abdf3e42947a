# The whole show, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  demo_bench.cpp
)
