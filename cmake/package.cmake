# The Debian package, made by `cpack -G DEB` from what cmake --install puts
# in place (scripts/package runs it). Its dependencies are read from the
# program and its libraries by dpkg-shlibdeps; the libraries of our own in
# lib/farmgame are found there through their RPATH.
set(FARM_PACKAGE_VERSION ${PROJECT_VERSION})
set(FARM_PACKAGE_MAINTAINER "Farm Driving developers <maintainers@farmgame.org>"
  CACHE STRING "The package's maintainer line (name <address>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME farmgame)
set(CPACK_PACKAGE_VERSION ${FARM_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${FARM_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D farm driving game")
set(CPACK_PACKAGE_DESCRIPTION
  "Walk to the tractor, drive the route of checkpoints, work the fields, and\n\
reach the finish before the countdown runs out. Two panels of twelve levels,\n\
played in a desktop window with the mouse, the keyboard or a touch screen, or\n\
by the game's own autopilot in a terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://farmgame.org/")
# The UI's font, which the data links to (cmake/install.cmake).
if(FARM_LINKS_UI_FONT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
endif()
# Links to the game's pages open through xdg-open; without it they do nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# No Built-Using: Debian asks for it only where a licence requires the
# source of code linked in to stay available (policy 7.8). Dear ImGui (linked
# in from Debian's static library) and stb, tinygltf, nlohmann-json, CLI11
# and glm (compiled in from Debian's headers) are under MIT-style or public
# domain terms, which ask for their notices only: packaging/copyright has them.
set(CPACK_STRIP_FILES ON)

# What Debian asks of every package: its copyright and its changelog.
configure_file(packaging/changelog.in ${FARM_PACKAGING}/changelog @ONLY)
add_custom_command(OUTPUT ${FARM_PACKAGING}/changelog.gz
  COMMAND sh -c "gzip -9n -c changelog > changelog.gz"
  WORKING_DIRECTORY ${FARM_PACKAGING}
  DEPENDS ${FARM_PACKAGING}/changelog
  VERBATIM)
add_custom_target(farmgame_changelog ALL DEPENDS ${FARM_PACKAGING}/changelog.gz)
install(FILES packaging/copyright ${FARM_PACKAGING}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME farmgame)

include(CPack)
