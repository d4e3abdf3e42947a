# Benchmarks of pipeline.
list(APPEND ZEMRIK_BENCH_SOURCES
  pipeline_bench.cpp
)
# The whole-show benchmark runs the program itself.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/pipeline_bench.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZEMRIK_BINARY="$<TARGET_FILE:zemrik>")
