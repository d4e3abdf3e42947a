# The browser build, included by the top-level CMakeLists.txt under emcmake. It makes one folder that
# any static web host serves: index.html, page.js, zemrik.js and zemrik.wasm (the show), and the data
# pack as zemrik-data.js and zemrik-data.data. The data pack itself comes from the desktop build's
# generator: pass its folder as ZEMRIK_DATA_DIR (./dev web does).
set(ZEMRIK_DATA_DIR "" CACHE PATH "The generated data folder to package for the page (build/data)")
if(NOT IS_DIRECTORY "${ZEMRIK_DATA_DIR}")
  message(FATAL_ERROR "ZEMRIK_DATA_DIR must name the generated data folder (build/data), not '${ZEMRIK_DATA_DIR}'")
endif()

include(platform/sources.cmake)
set(ZEMRIK_CORE_SOURCES ${ZEMRIK_PLATFORM_API_SOURCES})
foreach(dir ${ZEMRIK_CORE_FOLDERS})
  include(${dir}/sources.cmake)
endforeach()
list(TRANSFORM ZEMRIK_CORE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

# The toolkit reports failures as exceptions, so they must be catchable. WebAssembly SIMD: the plain
# loops are vectorized where the compiler can, the scenes' kernels take their own wasm path, and the
# fillers' SSE2 span loops are built on emscripten's translation of SSE2 to wasm vectors; the AVX2
# paths and the processor checks are x86-only and stay out. Bulk memory makes each memcpy one
# memory.copy instead of a call out to JavaScript. The browser tests compare the frames with the
# desktop's.
set(ZEMRIK_WEB_COMPILE -O3 -fexceptions -msimd128 -msse2 -mbulk-memory)

add_library(zemrik_core STATIC ${ZEMRIK_CORE_SOURCES})
target_include_directories(zemrik_core PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(zemrik_core PRIVATE ${ZEMRIK_WARNINGS} ${ZEMRIK_WEB_COMPILE})

add_executable(zemrik-web platform/web/main.cpp platform/web/web.cpp)
set_target_properties(zemrik-web PROPERTIES OUTPUT_NAME zemrik SUFFIX .js)
target_compile_options(zemrik-web PRIVATE ${ZEMRIK_WARNINGS} ${ZEMRIK_WEB_COMPILE})
# ASYNCIFY lets the frame loop yield to the browser inside the console update and the audio start.
# main is not run on load: the page calls it once the data pack is in and again for "play again".
target_link_options(zemrik-web PRIVATE
  -O3 -fexceptions -mbulk-memory
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sFORCE_FILESYSTEM -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=[_main]" "-sEXPORTED_RUNTIME_METHODS=[ccall]")
target_link_libraries(zemrik-web PRIVATE zemrik_core)

# The page around the show; its footer names the version.
configure_file(${PROJECT_SOURCE_DIR}/platform/web/index.html ${PROJECT_BINARY_DIR}/index.html @ONLY)
set(ZEMRIK_WEB_PAGE_FILES page.js)
set(ZEMRIK_WEB_PAGE_OUTPUTS ${PROJECT_BINARY_DIR}/index.html)
foreach(file ${ZEMRIK_WEB_PAGE_FILES})
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/platform/web/${file} ${PROJECT_BINARY_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/${file}
    VERBATIM)
  list(APPEND ZEMRIK_WEB_PAGE_OUTPUTS ${PROJECT_BINARY_DIR}/${file})
endforeach()
add_custom_target(webpage ALL DEPENDS ${ZEMRIK_WEB_PAGE_OUTPUTS})

# The data pack, mounted as /data so the show reads the same names as on the desktop. Repackaged
# whenever the generator has written the folder again.
set(ZEMRIK_PACKAGER ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/zemrik-data.data ${PROJECT_BINARY_DIR}/zemrik-data.js
  COMMAND ${ZEMRIK_PACKAGER} zemrik-data.data --preload ${ZEMRIK_DATA_DIR}@/data --js-output=zemrik-data.js
  DEPENDS ${ZEMRIK_DATA_DIR}/.stamp
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_custom_target(webdata ALL DEPENDS ${PROJECT_BINARY_DIR}/zemrik-data.data)

# The pixel loops' tests built for WebAssembly and run under node by ./dev test-web
# (tests/web/loops.test.mjs): they prove the wasm paths give the reference loops' bytes, as the
# desktop tests do for SSE2 and AVX2. GoogleTest is built from the sources libgtest-dev installs.
set(ZEMRIK_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
add_library(zemrik_web_gtest STATIC ${ZEMRIK_GTEST_SOURCE_DIR}/src/gtest-all.cc ${ZEMRIK_GTEST_SOURCE_DIR}/src/gtest_main.cc)
target_include_directories(zemrik_web_gtest SYSTEM PUBLIC ${ZEMRIK_GTEST_SOURCE_DIR}/include)
target_include_directories(zemrik_web_gtest PRIVATE ${ZEMRIK_GTEST_SOURCE_DIR})
target_compile_options(zemrik_web_gtest PRIVATE ${ZEMRIK_WEB_COMPILE})
add_executable(zemrik-web-tests tests/scenes/kernels_test.cpp tests/raster/fill_walk_test.cpp)
set_target_properties(zemrik-web-tests PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
target_compile_options(zemrik-web-tests PRIVATE ${ZEMRIK_WARNINGS} ${ZEMRIK_WEB_COMPILE})
# Programs for node: compiled synchronously, since this emscripten's asynchronous start fetches the
# .wasm by a file path, which node's fetch refuses; NODERAWFS reads the desktop build's data pack.
set(ZEMRIK_NODE_LINK -O3 -fexceptions -mbulk-memory -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME)
target_link_options(zemrik-web-tests PRIVATE ${ZEMRIK_NODE_LINK})
target_link_libraries(zemrik-web-tests PRIVATE zemrik_core zemrik_web_gtest)

# The native scene benchmarks' frames timed in the WebAssembly build under node (./dev bench-web).
add_executable(zemrik-web-bench bench/web_frames.cpp)
set_target_properties(zemrik-web-bench PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
target_compile_options(zemrik-web-bench PRIVATE ${ZEMRIK_WARNINGS} ${ZEMRIK_WEB_COMPILE})
target_link_options(zemrik-web-bench PRIVATE ${ZEMRIK_NODE_LINK})
target_link_libraries(zemrik-web-bench PRIVATE zemrik_core)
