# Test sources of tests/import/ (zemrik-import, run as a program), and the encoder the music
# tests make their MP3s with.
list(APPEND ZEMRIK_TEST_SOURCES
  import/dev_test.cpp
  import/music_test.cpp
  import/pictures_test.cpp
  import/readme_test.cpp
  import/scene_test.cpp
  ../tools/import/mp3encode.cpp)
