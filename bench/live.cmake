# The live show's presentation under Xvfb, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  live_bench.cpp
)
