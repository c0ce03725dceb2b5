# Installing the game as a player's system expects it: the program in
# <prefix>/games, its own libraries in <prefix>/lib/farmgame, the scenes and
# assets in <prefix>/share/games/farmgame, a desktop entry, an icon and a
# manual page. The build tree is laid out so the same data lookup works
# there: `scenes` and `assets` are linked beside the program.
include(GNUInstallDirs)

set(FARM_INSTALL_DATA_DIR "share/games/farmgame")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/data_folders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  FARM_INSTALLED_DATA_DIR="${CMAKE_INSTALL_PREFIX}/${FARM_INSTALL_DATA_DIR}")

add_custom_command(TARGET farmgame POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/scenes $<TARGET_FILE_DIR:farmgame>/scenes
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets $<TARGET_FILE_DIR:farmgame>/assets
  VERBATIM)
