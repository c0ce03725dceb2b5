# Removes what `cmake --install` put in place: every file its manifest lists,
# then each folder that held them and is left empty, up to the prefix. The
# folders every system keeps (share/applications, the icon theme's root, the
# manual's sections ...) stay even when empty.
#   cmake -DMANIFEST=build/install_manifest.txt -DPREFIX=/usr/local -P cmake/uninstall.cmake
# (the build's `uninstall` target runs it with its own manifest and prefix).
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no install manifest at ${MANIFEST}: nothing was installed from this build")
endif()
set(kept games lib lib/games share share/games share/applications share/doc share/man share/man/man6
  share/icons share/icons/hicolor share/metainfo share/lintian share/lintian/overrides)
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(file IN LISTS files)
  file(REMOVE "$ENV{DESTDIR}${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so a folder's own sub-folders are gone before it is looked at.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  while(folder MATCHES "^${PREFIX}/(.+)$")
    set(relative "${CMAKE_MATCH_1}")
    file(GLOB left LIST_DIRECTORIES true "$ENV{DESTDIR}${folder}/*" "$ENV{DESTDIR}${folder}/.*")
    if(relative IN_LIST kept OR left OR NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      break()
    endif()
    file(REMOVE_RECURSE "$ENV{DESTDIR}${folder}")  # empty: nothing below it goes
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(LENGTH files count)
message(STATUS "uninstall: ${count} files removed from ${PREFIX}")
