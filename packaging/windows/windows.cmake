# The Windows build (cross-compiled with packaging/windows/mingw.cmake; ./dev windows): zemrik.exe and
# zemrik-import.exe, linked statically so the zip needs no DLLs. The libraries come from
# packaging/windows/deps.sh (ZEMRIK_MINGW_PREFIX); the data pack from the Linux build, so neither the
# generator nor its drawing library is built here, nor the tests (they run the programs under Wine).
# Platform differences live in platform/windows/, chosen here instead of the files they replace.
set(ZEMRIK_MINGW_PREFIX "$ENV{ZEMRIK_MINGW_PREFIX}" CACHE PATH "The folder packaging/windows/deps.sh built")
if(NOT EXISTS "${ZEMRIK_MINGW_PREFIX}/.complete")
  message(FATAL_ERROR "ZEMRIK_MINGW_PREFIX must name the folder packaging/windows/deps.sh printed, not '${ZEMRIK_MINGW_PREFIX}'")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${ZEMRIK_MINGW_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)

# zemrik_mingw_library(NAME module...): an imported target with the static link line pkg-config gives.
# SDL's own entry point (SDL2main, -mwindows, main renamed SDL_main) is left out: zemrik.exe has its own
# (platform/windows/entry.cpp), zemrik-import.exe keeps its console main().
function(zemrik_mingw_library name)
  pkg_check_modules(${name} REQUIRED ${ARGN})
  set(flags ${${name}_STATIC_LDFLAGS})
  set(cflags ${${name}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM flags -lSDL2main -mwindows -lmingw32)
  list(REMOVE_ITEM cflags -Dmain=SDL_main)
  add_library(zemrik::${name} INTERFACE IMPORTED)
  target_include_directories(zemrik::${name} SYSTEM INTERFACE ${${name}_STATIC_INCLUDE_DIRS})
  target_compile_options(zemrik::${name} INTERFACE ${cflags})
  target_link_libraries(zemrik::${name} INTERFACE ${flags})
endfunction()
zemrik_mingw_library(SDL2 sdl2)
zemrik_mingw_library(MPG123 libmpg123)
zemrik_mingw_library(SOXR soxr)
zemrik_mingw_library(PNG libpng)
zemrik_mingw_library(SNDFILE sndfile)
# LAME ships no pkg-config file.
add_library(zemrik::LAME INTERFACE IMPORTED)
target_link_libraries(zemrik::LAME INTERFACE ${ZEMRIK_MINGW_PREFIX}/lib/libmp3lame.a)

# What every program of ours is compiled with here: the POSIX calls the shared code makes, mapped
# onto Windows (platform/windows/posixcompat.h); no build-machine path in the binaries.
set(ZEMRIK_WINDOWS_COMPILE
  $<$<COMPILE_LANGUAGE:CXX>:-include$<SEMICOLON>${PROJECT_SOURCE_DIR}/platform/windows/posixcompat.h>
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=zemrik -ffile-prefix-map=${PROJECT_BINARY_DIR}=build
  -ffile-prefix-map=${ZEMRIK_MINGW_PREFIX}=deps)
add_compile_options(${ZEMRIK_WINDOWS_COMPILE})
# One .exe each with everything inside (the C++ runtime and threads too), no debug symbols; data
# read and written in binary mode like on Linux (binmode.o), the manifest beside the code.
add_link_options(-static -static-libgcc -static-libstdc++ -s
                 /usr/x86_64-w64-mingw32/lib/binmode.o)

include(platform/sources.cmake)
set(ZEMRIK_CORE_SOURCES ${ZEMRIK_PLATFORM_API_SOURCES})
foreach(dir ${ZEMRIK_CORE_FOLDERS})
  include(${dir}/sources.cmake)
endforeach()
include(check/sources.cmake)
# The files replaced by their Windows counterparts.
list(REMOVE_ITEM ZEMRIK_PLATFORM_SOURCES
  platform/capture/video.cpp platform/desktop/programfolder.cpp platform/sdl/errorbox.cpp)
list(APPEND ZEMRIK_PLATFORM_SOURCES
  platform/windows/novideo.cpp platform/windows/programfolder.cpp platform/windows/errorbox.cpp
  platform/windows/posixcompat.cpp)
list(TRANSFORM ZEMRIK_CORE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM ZEMRIK_PLATFORM_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM ZEMRIK_PROGRAM_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

add_library(zemrik_core STATIC ${ZEMRIK_CORE_SOURCES})
target_include_directories(zemrik_core PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(zemrik_core PRIVATE ${ZEMRIK_WARNINGS})

add_library(zemrik_platform STATIC ${ZEMRIK_PLATFORM_SOURCES})
target_include_directories(zemrik_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(zemrik_platform PRIVATE ${ZEMRIK_WARNINGS})
target_link_libraries(zemrik_platform PUBLIC zemrik_core zemrik::SDL2 zemrik::MPG123 zemrik::SOXR zemrik::PNG)

set(ZEMRIK_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/packaging/windows/zemrik.rc)
# zemrik.exe is a GUI program (no console window behind the show on a double-click); it starts in
# platform/windows/entry.cpp (wmain), which finds the caller's console and the wide command line, then
# calls the shared main() under another name. zemrik-import.exe stays a console program.
add_executable(zemrik ${ZEMRIK_PROGRAM_SOURCES} ${PROJECT_SOURCE_DIR}/platform/windows/entry.cpp
                      ${ZEMRIK_WINDOWS_RESOURCES})
set_source_files_properties(${ZEMRIK_PROGRAM_SOURCES} PROPERTIES COMPILE_DEFINITIONS main=zemrikMain)
target_compile_options(zemrik PRIVATE ${ZEMRIK_WARNINGS})
target_compile_definitions(zemrik PRIVATE ZEMRIK_VERSION="${PROJECT_VERSION}")
target_link_libraries(zemrik PRIVATE zemrik_platform)
target_link_options(zemrik PRIVATE -mwindows -municode)

# zemrik-import without its text pictures (they need Cairo, which this build does not carry).
set(ZEMRIK_IMPORT_TEXT OFF CACHE BOOL "zemrik-import --text (needs Cairo)" FORCE)
# tools/import asks pkg-config for stb and sndfile (deps.sh wrote their files for this prefix) and
# links the resampler the top level finds.
add_library(PkgConfig::SOXR ALIAS zemrik::SOXR)
set(MP3LAME_LIBRARY zemrik::LAME)
set(MP3LAME_INCLUDE_DIR ${ZEMRIK_MINGW_PREFIX}/include)
add_subdirectory(tools/import)
target_sources(zemrik-import PRIVATE ${ZEMRIK_WINDOWS_RESOURCES})
add_library(zemrik_stb STATIC ${PROJECT_SOURCE_DIR}/packaging/windows/stb.c)
target_include_directories(zemrik_stb SYSTEM PRIVATE /usr/include/stb)
target_link_libraries(zemrik-import PRIVATE zemrik_stb)
