# Installing the game as a player's system expects it: the program in
# <prefix>/games, its own libraries in <prefix>/lib/games/farmgame (a game's
# private libraries go below lib/games), the scenes and assets in
# <prefix>/share/games/farmgame, a desktop entry and its AppStream metainfo
# under the game's reverse-DNS id, the icon in every size and a manual page.
# The build tree is laid out so the same data lookup works there: `scenes`
# and `assets` are linked beside the program.
#
# The libraries stay shared and are found through the program's RPATH
# ($ORIGIN/../lib/games/farmgame), not linked in statically: the components
# register themselves as their library loads, so the installed program is
# the same set of libraries the tests ran, and a static program would need
# every archive linked whole to keep those registrations. $ORIGIN keeps the
# installed tree relocatable: unpacked under any root it runs as it is.
include(GNUInstallDirs)

set(FARM_INSTALL_DATA_DIR "share/games/farmgame")
set(FARM_INSTALLED_DATA "${CMAKE_INSTALL_PREFIX}/${FARM_INSTALL_DATA_DIR}")
set(FARM_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/games/farmgame")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/session/data_folders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  FARM_INSTALLED_DATA_DIR="${FARM_INSTALLED_DATA}")

if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)  # a build in the sources has them beside it already
  add_custom_command(TARGET farmgame POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/scenes $<TARGET_FILE_DIR:farmgame>/scenes
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets $<TARGET_FILE_DIR:farmgame>/assets
    VERBATIM)
endif()

set(FARM_INSTALL_LIB_DIR "lib/games/farmgame")
set_target_properties(farmgame PROPERTIES INSTALL_RPATH "$ORIGIN/../${FARM_INSTALL_LIB_DIR}")
set_target_properties(${PLATFORM_LIBS} ${GAME_LIBS} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS farmgame RUNTIME DESTINATION games)
install(TARGETS ${PLATFORM_LIBS} ${GAME_LIBS} LIBRARY DESTINATION ${FARM_INSTALL_LIB_DIR} NAMELINK_SKIP)

# The data: what a run reads, without the generators and their notes.
install(DIRECTORY scenes/ DESTINATION ${FARM_INSTALL_DATA_DIR}/scenes
  FILES_MATCHING PATTERN "*.json" PATTERN "tools" EXCLUDE)
install(DIRECTORY assets/ DESTINATION ${FARM_INSTALL_DATA_DIR}/assets
  PATTERN "tools" EXCLUDE PATTERN "*.py" EXCLUDE PATTERN "fonts" EXCLUDE)
# The languages' catalogues beside the scenes, where the window looks for them.
if(FARM_CATALOGUES)
  install(DIRECTORY ${FARM_LOCALE_DIR}/ DESTINATION ${FARM_INSTALL_DATA_DIR}/locale)
endif()
# The UI's font is Debian's own (fonts-dejavu-core): installed under /usr,
# the data links to that copy, relatively, and the package depends on it
# (one copy of a font on a machine, as Debian asks); anywhere else the
# game's copy is installed.
set(FARM_SYSTEM_UI_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
  "The system's copy of the UI font, linked to when installing under /usr")
set(FARM_LINKS_UI_FONT OFF)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND FARM_INSTALL_DATA_DIR STREQUAL "share/games/farmgame"
   AND EXISTS ${FARM_SYSTEM_UI_FONT})
  set(FARM_LINKS_UI_FONT ON)
  file(RELATIVE_PATH FARM_UI_FONT_LINK "/usr/${FARM_INSTALL_DATA_DIR}/assets/fonts" ${FARM_SYSTEM_UI_FONT})
  install(CODE "
    set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FARM_INSTALL_DATA_DIR}/assets/fonts\")
    file(MAKE_DIRECTORY \"\${fonts}\")
    file(CREATE_LINK ${FARM_UI_FONT_LINK} \"\${fonts}/DejaVuSans.ttf\" SYMBOLIC)")
else()
  install(FILES assets/fonts/DejaVuSans.ttf DESTINATION ${FARM_INSTALL_DATA_DIR}/assets/fonts)
endif()

# The menu entry and the software centres' description share the game's
# reverse-DNS id; the icons come in every size packaging/make_icon.py draws,
# and the manual page is compressed, as man reads it.
set(FARM_APP_ID "org.farmgame.farmdriving")
set(FARM_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/${FARM_APP_ID}.desktop.in ${FARM_PACKAGING}/${FARM_APP_ID}.desktop @ONLY)
configure_file(packaging/${FARM_APP_ID}.metainfo.xml.in ${FARM_PACKAGING}/${FARM_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/farmgame.6.in ${FARM_PACKAGING}/farmgame.6 @ONLY)
add_custom_command(OUTPUT ${FARM_PACKAGING}/farmgame.6.gz
  COMMAND sh -c "gzip -9n -c farmgame.6 > farmgame.6.gz"
  WORKING_DIRECTORY ${FARM_PACKAGING}
  DEPENDS ${FARM_PACKAGING}/farmgame.6
  VERBATIM)
add_custom_target(farmgame_manual ALL DEPENDS ${FARM_PACKAGING}/farmgame.6.gz)
install(FILES ${FARM_PACKAGING}/${FARM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FARM_PACKAGING}/${FARM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES packaging/icons/farmgame-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${FARM_APP_ID}.png)
endforeach()
install(FILES packaging/icons/farmgame.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${FARM_APP_ID}.svg)
install(FILES ${FARM_PACKAGING}/farmgame.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
include(cmake/package.cmake)

# `cmake --build BUILD --target uninstall` takes back what `cmake --install`
# put in place, folders it left empty included.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -DPREFIX=${CMAKE_INSTALL_PREFIX}
    -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)
