# Benchmarks of pipeline.
list(APPEND ZEMRIK_BENCH_SOURCES)
