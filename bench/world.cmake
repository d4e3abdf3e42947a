# Benchmarks of world.
list(APPEND ZEMRIK_BENCH_SOURCES)
