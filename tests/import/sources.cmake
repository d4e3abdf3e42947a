# Test sources of tests/import/ (zemrik-import, run as a program), the encoder the music tests
# make their MP3s with, and the import's parts tested on their own.
list(APPEND ZEMRIK_TEST_SOURCES
  import/dev_test.cpp
  import/drawing_test.cpp
  import/music_test.cpp
  import/orientation_test.cpp
  import/pictures_test.cpp
  import/readme_test.cpp
  import/scene_test.cpp
  ../tools/import/mp3encode.cpp
  ../tools/import/orientation.cpp
  ../tools/import/tracktime.cpp
  ../tools/import/withoutcairo.cpp)
# The boards and sheets are drawn only by an import built with cairo.
if(ZEMRIK_IMPORT_TEXT)
  set_source_files_properties(import/drawing_test.cpp PROPERTIES COMPILE_DEFINITIONS ZEMRIK_IMPORT_DRAWS=1)
endif()
