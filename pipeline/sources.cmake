# Sources of pipeline/ that go into zemrik_core.
list(APPEND ZEMRIK_CORE_SOURCES
  pipeline/vector.cpp
  pipeline/frustum.cpp
  pipeline/keyframe.cpp
  pipeline/clip.cpp
  pipeline/build.cpp
  pipeline/camera.cpp
)
