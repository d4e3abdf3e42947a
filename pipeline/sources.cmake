# Sources of pipeline/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  pipeline/keyframe.cpp
  pipeline/clip.cpp
  pipeline/build.cpp
  pipeline/fastbuild.cpp
  pipeline/sort.cpp
  pipeline/camera.cpp
)
# The pipeline's results are defined operation by operation in double, with every stored value rounded
# to float: a multiply and add must never be fused into one rounding, whatever the target or dialect
# would allow. And GCC 12's straight-line vectorizer, pairing two double -> float -> double conversions
# into vector ones, drops the float rounding between them (the double goes on unrounded), so it stays off.
set_source_files_properties(
  pipeline/clip.cpp pipeline/build.cpp pipeline/fastbuild.cpp pipeline/camera.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-tree-slp-vectorize")
