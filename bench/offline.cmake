# Offline output of the whole show: PNG capture and video export, run as the program itself.
list(APPEND ZEMRIK_BENCH_SOURCES
  offline_bench.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/offline_bench.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZEMRIK_BINARY="$<TARGET_FILE:zemrik>")
