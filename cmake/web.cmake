# The browser build (emcmake cmake ...; scripts/web does it all). The same
# targets as the desktop's find_package calls, from what scripts/web built
# into FARM_WEB_DEPS (SQLite, Bullet) and the header-only libraries Debian
# ships. The system's include folder itself is never searched: its C library
# headers are the desktop's, so each header-only library gets a link of its
# own in a folder the browser build may read.
set(FARM_WEB_DEPS "" CACHE PATH "Prefix with the browser build's libraries (scripts/web fills it)")
if(NOT FARM_WEB_DEPS)
  message(FATAL_ERROR "The browser build needs -DFARM_WEB_DEPS=<prefix>: run scripts/web")
endif()

set(FARM_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${FARM_WEB_HEADERS})
foreach(header_dir glm nlohmann spdlog fmt CLI stb)
  if(NOT EXISTS ${FARM_WEB_HEADERS}/${header_dir})
    file(CREATE_LINK /usr/include/${header_dir} ${FARM_WEB_HEADERS}/${header_dir} SYMBOLIC)
  endif()
endforeach()

# Every library is built for threads: the ads' network callbacks run on one,
# and a pool of workers is made at start so that starting it never waits on
# the page (which would hang it).
add_compile_options(-pthread)
# This compiler's library has coroutines only as std::experimental (see
# platform/core/portable.h), which it warns about at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -sPTHREAD_POOL_SIZE=4 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1 -sNODERAWFS=1 -sTOTAL_STACK=1MB)
# Saved progress and settings in the browser's own storage (IndexedDB): see
# src/platform/core/browser_storage.h. Under node the files are real.
add_link_options(-lidbfs.js --pre-js ${CMAKE_SOURCE_DIR}/src/platform/core/browser_storage.js)

add_library(Threads::Threads INTERFACE IMPORTED)

function(farm_web_headers target)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FARM_WEB_HEADERS})
  target_compile_definitions(${target} INTERFACE ${ARGN})
endfunction()
farm_web_headers(glm::glm)
farm_web_headers(nlohmann_json::nlohmann_json)
farm_web_headers(CLI11::CLI11)
# spdlog and fmt as headers only: no compiled library of theirs for the browser.
farm_web_headers(spdlog::spdlog SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${FARM_WEB_DEPS}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${FARM_WEB_DEPS}/include)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FARM_WEB_DEPS}/include/bullet)
foreach(part BulletSoftBody BulletDynamics BulletCollision LinearMath)
  target_link_libraries(PkgConfig::BULLET INTERFACE ${FARM_WEB_DEPS}/lib/lib${part}.a)
endforeach()
