# The desktop window front end: `farmgame play`. Dear ImGui in the system's
# packages is a static library that already holds its SDL2 and OpenGL3
# backends and has no CMake config, so everything comes through pkg-config.
# The browser build makes the same targets from its own prefix (cmake/web.cmake).
if(NOT EMSCRIPTEN)
  pkg_check_modules(FARM_WINDOW_DEPS IMPORTED_TARGET sdl2 gl imgui stb)
  if(NOT FARM_WINDOW_DEPS_FOUND)
    message(WARNING "SDL2, GL, imgui or stb not found: farmgame is built without the window")
    return()
  endif()
endif()

# The window's icon: the menu entry's, at 64 pixels, carried in the program.
set(FARM_WINDOW_ICON ${CMAKE_SOURCE_DIR}/packaging/icons/farmgame-64.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/window_icon.h
  COMMAND ${CMAKE_COMMAND} -DINPUT=${FARM_WINDOW_ICON} -DOUTPUT=${CMAKE_BINARY_DIR}/generated/window_icon.h
    -DNAME=kWindowIconPng -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${FARM_WINDOW_ICON} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  VERBATIM)
target_sources(farm_app PRIVATE ${CMAKE_BINARY_DIR}/generated/window_icon.h)

foreach(room ${FARM_WINDOW_ROOMS})
  file(GLOB_RECURSE WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/${room}/*.cpp)
  target_sources(farm_app PRIVATE ${WINDOW_SOURCES})
endforeach()

# The renderer's shaders are GLSL files, embedded in the program as string
# constants by a build step (plain CMake, so the browser build makes it too).
file(GLOB FARM_SHADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/render/shaders/*.glsl)
set(FARM_SHADER_HEADER ${CMAKE_BINARY_DIR}/generated/app/render/shaders.h)
add_custom_command(OUTPUT ${FARM_SHADER_HEADER}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${FARM_SHADER_HEADER} "-DSOURCES=${FARM_SHADERS}"
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
  DEPENDS ${FARM_SHADERS} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
  COMMENT "Embedding the renderer's shaders" VERBATIM)
target_sources(farm_app PRIVATE ${FARM_SHADER_HEADER})

target_link_libraries(farm_app PUBLIC PkgConfig::FARM_WINDOW_DEPS)
target_compile_definitions(farm_app PUBLIC FARM_HAS_WINDOW)

# The window's sound: the SDL backend in the audio library is compiled in
# only when SDL is there.
if(TARGET platform_audio)
  if(NOT EMSCRIPTEN)
    pkg_check_modules(FARM_SDL_AUDIO IMPORTED_TARGET sdl2)
  endif()
  target_link_libraries(platform_audio PRIVATE PkgConfig::FARM_SDL_AUDIO)
  target_compile_definitions(platform_audio PRIVATE FARM_HAS_SDL_AUDIO)
endif()

set(FARM_WINDOW_BUILT ON)

if(EMSCRIPTEN)
  farm_web_page()
endif()

# The window's screenshot test runs the built program and reads its PNGs;
# tests.cmake and bench.cmake make those targets later, so this is attached
# at the end.
function(farm_window_test_setup)
  if(TARGET app_window_tests)
    add_dependencies(app_window_tests farmgame)
    target_compile_definitions(app_window_tests PRIVATE FARMGAME_BINARY="$<TARGET_FILE:farmgame>")
    # The ad screen's window test reads the X screen and moves the X focus itself.
    pkg_check_modules(FARM_TEST_X11 IMPORTED_TARGET x11)
    if(FARM_TEST_X11_FOUND)
      target_link_libraries(app_window_tests PRIVATE PkgConfig::FARM_TEST_X11)
      target_compile_definitions(app_window_tests PRIVATE FARM_TEST_HAS_X11)
    endif()
  endif()
endfunction()
cmake_language(DEFER CALL farm_window_test_setup)
