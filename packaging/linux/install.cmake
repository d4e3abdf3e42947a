# Installing zemrik as Debian lays out games: the programs in games/, the data pack in
# share/games/zemrik/data, menu entries, icons, AppStream metainfo and man pages under share/.
include(GNUInstallDirs)
set(ZEMRIK_INSTALL_GAMESDIR "games" CACHE STRING "Where the programs are installed, relative to the prefix")
set(ZEMRIK_INSTALL_PACKROOT "${CMAKE_INSTALL_DATAROOTDIR}/games/zemrik" CACHE STRING
    "The folder that holds the installed data folder, relative to the prefix")

# The program finds the installed pack from its own folder, so the installation can be moved.
file(RELATIVE_PATH ZEMRIK_PACKROOT_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${ZEMRIK_INSTALL_GAMESDIR}"
     "${CMAKE_INSTALL_PREFIX}/${ZEMRIK_INSTALL_PACKROOT}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/base/datafiles.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             ZEMRIK_INSTALLED_DATA_ROOT="${ZEMRIK_PACKROOT_FROM_PROGRAM}")

# The icons come from the generator that draws the pack, from the same medallion as the logo.
set(ZEMRIK_ICONS_DIR ${PROJECT_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${ZEMRIK_ICONS_DIR}/zemrik-48.png ${ZEMRIK_ICONS_DIR}/zemrik-128.png ${ZEMRIK_ICONS_DIR}/zemrik-256.png
         ${ZEMRIK_ICONS_DIR}/zemrik.svg
  COMMAND ${ZEMRIK_DATAGEN_COMMAND} --icons ${ZEMRIK_ICONS_DIR}
  DEPENDS ${ZEMRIK_DATAGEN_DEPENDS}
  COMMENT "Drawing the icons"
  VERBATIM)

# The man pages are written from the programs' own --help text, so the two cannot drift.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZEMRIK_LINUX_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)
set(ZEMRIK_MAN_PAGES)
foreach(page "zemrik.6|platform/desktop/options.cpp|usageText() {" "zemrik-import.1|tools/import/main.cpp|kUsage =")
  string(REPLACE "|" ";" page "${page}")
  list(GET page 0 name)
  list(GET page 1 source)
  list(GET page 2 marker)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND Python3::Interpreter ${ZEMRIK_LINUX_DIR}/manpage.py ${PROJECT_SOURCE_DIR}/${source} ${marker}
            ${ZEMRIK_LINUX_DIR}/${name}.in ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/man/${name}
    DEPENDS ${ZEMRIK_LINUX_DIR}/manpage.py ${PROJECT_SOURCE_DIR}/${source} ${ZEMRIK_LINUX_DIR}/${name}.in
    COMMENT "Writing the man page ${name}"
    VERBATIM)
  list(APPEND ZEMRIK_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${name})
endforeach()

# The metainfo carries the release of this version, dated as the newest debian/changelog entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog ZEMRIK_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
if(NOT ZEMRIK_CHANGELOG_TRAILER MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in the newest entry's closing line")
endif()
set(ZEMRIK_RELEASE_YEAR ${CMAKE_MATCH_3})
set(ZEMRIK_RELEASE_DAY ${CMAKE_MATCH_1})
set(ZEMRIK_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND ZEMRIK_MONTHS ${CMAKE_MATCH_2} ZEMRIK_RELEASE_MONTH)
math(EXPR ZEMRIK_RELEASE_MONTH "${ZEMRIK_RELEASE_MONTH} + 1")
if(ZEMRIK_RELEASE_MONTH LESS 10)
  set(ZEMRIK_RELEASE_MONTH 0${ZEMRIK_RELEASE_MONTH})
endif()
if(ZEMRIK_RELEASE_DAY LESS 10)
  set(ZEMRIK_RELEASE_DAY 0${ZEMRIK_RELEASE_DAY})
endif()
set(ZEMRIK_RELEASE_DATE ${ZEMRIK_RELEASE_YEAR}-${ZEMRIK_RELEASE_MONTH}-${ZEMRIK_RELEASE_DAY})
configure_file(${ZEMRIK_LINUX_DIR}/io.github.zemrik.metainfo.xml.in ${PROJECT_BINARY_DIR}/io.github.zemrik.metainfo.xml @ONLY)
add_custom_target(linux_files ALL DEPENDS ${ZEMRIK_ICONS_DIR}/zemrik-256.png ${ZEMRIK_MAN_PAGES})

install(TARGETS zemrik zemrik-import RUNTIME DESTINATION ${ZEMRIK_INSTALL_GAMESDIR})
# The pack without the build's stamp file.
install(DIRECTORY ${PROJECT_BINARY_DIR}/data DESTINATION ${ZEMRIK_INSTALL_PACKROOT} PATTERN .stamp EXCLUDE)
install(FILES ${ZEMRIK_LINUX_DIR}/io.github.zemrik.desktop ${ZEMRIK_LINUX_DIR}/io.github.zemrik.window.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/io.github.zemrik.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${ZEMRIK_ICONS_DIR}/zemrik-${size}.png RENAME zemrik.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ZEMRIK_ICONS_DIR}/zemrik.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/man/zemrik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/man/zemrik-import.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
