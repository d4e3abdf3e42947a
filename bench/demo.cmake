# The whole show, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  demo_bench.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/demo_bench.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZEMRIK_BINARY="$<TARGET_FILE:zemrik>")
