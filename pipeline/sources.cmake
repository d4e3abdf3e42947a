# Sources of pipeline/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  pipeline/vector.cpp
  pipeline/frustum.cpp
  pipeline/keyframe.cpp
  pipeline/clip.cpp
  pipeline/build.cpp
  pipeline/camera.cpp
)
# The pipeline's results are defined operation by operation in double: a multiply and add must never
# be fused into one rounding, whatever the target or the language dialect would allow.
set_source_files_properties(
  pipeline/vector.cpp pipeline/clip.cpp pipeline/build.cpp pipeline/camera.cpp pipeline/frustum.cpp
  PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
