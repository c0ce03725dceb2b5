find_package(GTest REQUIRED)
include(GoogleTest)

# One test executable per folder under tests/ that holds .cpp files directly:
# tests/platform/core -> platform_core_tests, tests/game/route -> game_route_tests.
# Shared fixtures live in tests/support and are linked into every executable.
file(GLOB_RECURSE SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(test_support STATIC ${SUPPORT_SOURCES} cmake/empty.cpp)
target_include_directories(test_support PUBLIC tests src)
target_link_libraries(test_support PUBLIC platform_core GTest::gtest GTest::gmock)

file(GLOB_RECURSE ALL_TEST_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
set(TEST_DIRS "")
foreach(src ${ALL_TEST_SOURCES})
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND TEST_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES TEST_DIRS)

foreach(dir ${TEST_DIRS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  # The window's tests (and its drawing's) need the window's sources, which a
  # build without the window (the sanitizer builds) leaves out of farm_app.
  string(REGEX MATCH "^app/([a-z_]+)" in_app ${rel})
  if(in_app AND CMAKE_MATCH_1 IN_LIST FARM_WINDOW_ROOMS AND NOT FARM_WINDOW_BUILT)
    continue()
  endif()
  string(REPLACE "/" "_" name ${rel})
  set(exe ${name}_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE test_support GTest::gtest_main GTest::gmock)
  target_link_libraries(${exe} PRIVATE nlohmann_json::nlohmann_json)
  # tests/platform/<part> link that part and what it needs; tests/game/* the
  # game and the engine (so a build of the game's tests alone, as the
  # ThreadSanitizer stage of CI makes for the ad tests, compiles no front
  # end); the others link the front ends' library, and through it everything.
  string(REGEX MATCH "^platform_([a-z]+)" is_platform ${name})
  if(is_platform AND TARGET platform_${CMAKE_MATCH_1})
    farm_link_whole(${exe} platform_${CMAKE_MATCH_1})
  elseif(name MATCHES "^game_")
    farm_link_whole(${exe} ${GAME_LIBS} ${PLATFORM_LIBS})
  else()
    target_link_libraries(${exe} PRIVATE farm_app)
    farm_link_whole(${exe} ${GAME_LIBS} ${PLATFORM_LIBS})
  endif()
  target_compile_definitions(${exe} PRIVATE
    FARM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The installed-tree tests install this build under a scratch root.
  if(exe STREQUAL "app_install_tests")
    add_dependencies(${exe} farmgame farmgame_manual farmgame_changelog)
    target_compile_definitions(${exe} PRIVATE FARM_BINARY_DIR="${CMAKE_BINARY_DIR}"
      FARM_CMAKE_COMMAND="${CMAKE_COMMAND}" FARM_VERSION="${PROJECT_VERSION}")
  endif()
  # The languages' tests read the catalogues the build compiles.
  if(exe STREQUAL "content_tests")
    add_dependencies(${exe} farm_catalogues)
  endif()
  # The command-line tests and the headless runs run the built program itself.
  if(exe MATCHES "^app_(cli|headless)_tests$" AND TARGET farmgame)
    add_dependencies(${exe} farmgame)
    target_compile_definitions(${exe} PRIVATE FARMGAME_BINARY="$<TARGET_FILE:farmgame>"
      FARM_VERSION="${PROJECT_VERSION}")
  endif()
  # CTest names carry their executable ("platform_core_tests:Lifecycle.Start..."),
  # so `ctest -R '^platform_core_tests:'` runs one folder's tests and two
  # folders may hold suites of the same name.
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${exe}:"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "FARM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()

# The models kept under assets/models are what their recipes make, byte for
# byte (and valid glTF where Khronos's validator is installed).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME assets:make_models_check COMMAND ${CMAKE_SOURCE_DIR}/assets/tools/make_models --check)
  # The checker's glyph advances are the shipped font's.
  add_test(NAME assets:make_font_metrics_check
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/tools/make_font_metrics.py --check)
endif()
