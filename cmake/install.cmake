# Installing the game as a player's system expects it: the program in
# <prefix>/games, its own libraries in <prefix>/lib/farmgame, the scenes and
# assets in <prefix>/share/games/farmgame, a desktop entry, an icon and a
# manual page. The build tree is laid out so the same data lookup works
# there: `scenes` and `assets` are linked beside the program.
#
# The libraries stay shared and are found through the program's RPATH
# ($ORIGIN/../lib/farmgame), not linked in statically: the components
# register themselves as their library loads, so the installed program is
# the same set of libraries the tests ran, and a static program would need
# every archive linked whole to keep those registrations. $ORIGIN keeps the
# installed tree relocatable: unpacked under any root it runs as it is.
include(GNUInstallDirs)

set(FARM_INSTALL_DATA_DIR "share/games/farmgame")
set(FARM_INSTALLED_DATA "${CMAKE_INSTALL_PREFIX}/${FARM_INSTALL_DATA_DIR}")
set(FARM_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/games/farmgame")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/data_folders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  FARM_INSTALLED_DATA_DIR="${FARM_INSTALLED_DATA}")

if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)  # a build in the sources has them beside it already
  add_custom_command(TARGET farmgame POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/scenes $<TARGET_FILE_DIR:farmgame>/scenes
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets $<TARGET_FILE_DIR:farmgame>/assets
    VERBATIM)
endif()

set_target_properties(farmgame PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/farmgame")
set_target_properties(${PLATFORM_LIBS} ${GAME_LIBS} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS farmgame RUNTIME DESTINATION games)
install(TARGETS ${PLATFORM_LIBS} ${GAME_LIBS} LIBRARY DESTINATION lib/farmgame NAMELINK_SKIP)

# The data: what a run reads, without the generators and their notes.
install(DIRECTORY scenes/ DESTINATION ${FARM_INSTALL_DATA_DIR}/scenes
  FILES_MATCHING PATTERN "*.json" PATTERN "tools" EXCLUDE)
install(DIRECTORY assets/ DESTINATION ${FARM_INSTALL_DATA_DIR}/assets
  PATTERN "tools" EXCLUDE PATTERN "*.py" EXCLUDE)

# The menu entry, its icon and the manual page (compressed, as man reads it).
set(FARM_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/farmgame.desktop.in ${FARM_PACKAGING}/farmgame.desktop @ONLY)
configure_file(packaging/farmgame.6.in ${FARM_PACKAGING}/farmgame.6 @ONLY)
add_custom_command(OUTPUT ${FARM_PACKAGING}/farmgame.6.gz
  COMMAND sh -c "gzip -9n -c farmgame.6 > farmgame.6.gz"
  WORKING_DIRECTORY ${FARM_PACKAGING}
  DEPENDS ${FARM_PACKAGING}/farmgame.6
  VERBATIM)
add_custom_target(farmgame_manual ALL DEPENDS ${FARM_PACKAGING}/farmgame.6.gz)
install(FILES ${FARM_PACKAGING}/farmgame.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/farmgame.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${FARM_PACKAGING}/farmgame.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
include(cmake/package.cmake)
