# Sources of geometry/ (the vector maths and the view frustum) that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  geometry/vector.cpp
  geometry/frustum.cpp
)
# Results are defined operation by operation in double, with every stored value rounded to float:
# see pipeline/sources.cmake for why nothing may be fused or paired.
set_source_files_properties(
  geometry/vector.cpp geometry/frustum.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-tree-slp-vectorize")
