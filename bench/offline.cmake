# Offline output of the whole show: PNG capture and video export, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  offline_bench.cpp
)
