# The live show's presentation under Xvfb, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  live_bench.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/live_bench.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZEMRIK_BINARY="$<TARGET_FILE:zemrik>")
