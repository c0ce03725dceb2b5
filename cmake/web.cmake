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
foreach(header_dir glm nlohmann spdlog fmt CLI stb tiny_gltf.h)
  if(NOT EXISTS ${FARM_WEB_HEADERS}/${header_dir})
    file(CREATE_LINK /usr/include/${header_dir} ${FARM_WEB_HEADERS}/${header_dir} SYMBOLIC)
  endif()
endforeach()

# Every library is built for threads: the ads' network callbacks run on one,
# and a pool of workers is made at start so that starting it never waits on
# the page (which would hang it).
add_compile_options(-pthread)
# The game catches what it throws (a scene's data error is logged and the
# game plays on); the browser's own exceptions make that cost nothing until
# something is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# With threads this compiler's landing pads and its library's personality
# routine disagree on where they hand over (see the file): without our own
# copy of that part, no typed catch in the browser build catches anything.
set(FARM_WEB_LANDING_PADS ${CMAKE_SOURCE_DIR}/cmake/web_landing_pads.cpp)
cmake_language(DEFER CALL target_sources farmgame PRIVATE ${FARM_WEB_LANDING_PADS})
# ... except on the way from main() down to the page's frame loop. The page
# hands its loop to the browser by throwing through those frames, and their
# objects (the window runner, the options, the replay's view) must outlive
# that throw: no clean-up code is made for them. What fails below them (the
# game's set-up, a turn of its loop) is caught there (window_runner.cpp) and
# ends the run with the desktop's message; a bad command line ends it here.
set(FARM_WEB_LOOP_FRAMES src/app/main.cpp src/app/cli/cli.cpp src/app/window/play_command.cpp
  src/app/window/window_loop.cpp)
function(farm_web_keep_loop_frames)
  foreach(source ${FARM_WEB_LOOP_FRAMES})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${source} DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES COMPILE_OPTIONS -fignore-exceptions)
  endforeach()
endfunction()
cmake_language(DEFER CALL farm_web_keep_loop_frames)
# This compiler's library has coroutines only as std::experimental (see
# platform/core/portable.h), which it warns about at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -sPTHREAD_POOL_SIZE=4 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1 -sTOTAL_STACK=1MB)
# farmgame itself runs under node, on the machine's own files (headless
# runs); the page (farm_web_page below) brings its files with it.
cmake_language(DEFER CALL target_link_options farmgame PRIVATE -sNODERAWFS=1)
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

# The single-header libraries the desktop takes from Debian's compiled
# packages (tinygltf, stb's image reader and writer) are compiled here from
# the same headers. The model reader (platform_render) needs tinygltf in
# every build, the window or not.
add_library(farm_web_header_libraries STATIC ${CMAKE_SOURCE_DIR}/cmake/web_header_libraries.cpp)
target_include_directories(farm_web_header_libraries PRIVATE ${FARM_WEB_HEADERS} ${FARM_WEB_HEADERS}/stb)
target_compile_options(farm_web_header_libraries PRIVATE -w)  # their code, not ours to warn about
add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
set_target_properties(TinyGLTF::TinyGLTF PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FARM_WEB_HEADERS})
target_link_libraries(TinyGLTF::TinyGLTF INTERFACE farm_web_header_libraries)

# The window in the page: SDL2 and Dear ImGui as scripts/web built them, on
# WebGL 2 (OpenGL ES 3).
if(FARM_BUILD_WINDOW)
  set(FARM_WINDOW_DEPS_FOUND ON)
  add_library(PkgConfig::FARM_WINDOW_DEPS INTERFACE IMPORTED)
  set_target_properties(PkgConfig::FARM_WINDOW_DEPS PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${FARM_WEB_DEPS}/include/SDL2;${FARM_WEB_DEPS}/include/imgui;${FARM_WEB_HEADERS}/stb"
    INTERFACE_COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_ES3)
  target_link_libraries(PkgConfig::FARM_WINDOW_DEPS INTERFACE ${FARM_WEB_DEPS}/lib/libimgui.a
    ${FARM_WEB_DEPS}/lib/libSDL2.a farm_web_header_libraries)
  # WebGL 2 only: the window's shaders are OpenGL ES 3's. (The headless
  # farmgame has the window's code too and links the same.)
  add_link_options(-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
  add_library(PkgConfig::FARM_SDL_AUDIO INTERFACE IMPORTED)
  set_target_properties(PkgConfig::FARM_SDL_AUDIO
    PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FARM_WEB_DEPS}/include/SDL2)
endif()

# The page: index.html (web/shell.html) with the game, its scenes and its
# assets packed beside it; the page starts `farmgame play`.
function(farm_web_page)
  add_executable(farmgame_page ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${FARM_WEB_LANDING_PADS})
  target_link_libraries(farmgame_page PRIVATE farm_app)
  farm_link_whole(farmgame_page ${GAME_LIBS} ${PLATFORM_LIBS})
  set_target_properties(farmgame_page PROPERTIES OUTPUT_NAME index SUFFIX .html)
  set(page ${CMAKE_SOURCE_DIR}/web)
  # The page is ours and small: left as written (minifying it needs a tool Debian does not ship).
  target_link_options(farmgame_page PRIVATE -sMINIFY_HTML=0
    # (SHELL: keeps each flag with its file: CMake drops a repeated flag.)
    "SHELL:--shell-file ${page}/shell.html" "SHELL:--pre-js ${page}/page_glue.js"
    # SDL's sound calls back into the game through the runtime's dynCall.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page}/page_runtime_functions.txt
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
    "SHELL:--preload-file ${FARM_LOCALE_DIR}@/game/locale"
    "SHELL:--exclude-file *.py" "SHELL:--exclude-file *.md")
  set_property(TARGET farmgame_page APPEND PROPERTY LINK_DEPENDS ${page}/shell.html ${page}/page_glue.js)
  # The data file is packed when the page links: a scene, an asset or a
  # catalogue changed since must link it again, or the page keeps the old data.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET farmgame_page APPEND PROPERTY LINK_DEPENDS ${packed} ${FARM_CATALOGUES})
  add_dependencies(farmgame_page farm_catalogues)
  # What a host serves (site/): the page's files under hashed names,
  # compressed, with the service worker, the manifest and the icons.
  set(site ${CMAKE_BINARY_DIR}/site)
  file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/*)
  add_custom_command(OUTPUT ${site}/index.html
    COMMAND python3 ${page}/publish.py ${CMAKE_BINARY_DIR} ${site} --version ${PROJECT_VERSION}
      --icons ${CMAKE_SOURCE_DIR}/packaging/icons
    DEPENDS farmgame_page ${page}/publish.py ${page}/service_worker.js ${icons}
    COMMENT "Publishing the page into site/" VERBATIM)
  add_custom_target(farmgame_site ALL DEPENDS ${site}/index.html)
endfunction()
