# Benchmarks: one executable per bench/<name>_bench.cpp. A benchmark named
# after an engine folder (core_bench -> platform_core) links only that part,
# so it builds while other parts are being worked on; the rest link everything.
# Run them from a release build (scripts/bench).
find_package(benchmark REQUIRED)
# Parts a benchmark needs besides its own: the physics step drives a vehicle from the kits.
set(BENCH_ALSO_physics platform_kits)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*_bench.cpp)
foreach(src ${BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_bench$" "" part ${name})
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE tests src)
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  if(TARGET platform_${part})
    farm_link_whole(${name} platform_${part} ${BENCH_ALSO_${part}})
  else()
    target_link_libraries(${name} PRIVATE farm_app)
    farm_link_whole(${name} ${GAME_LIBS} ${PLATFORM_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE FARM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()
# The window benchmark draws a level with the window's renderer, which
# farm_app holds only when the window is built.
if(TARGET window_bench AND FARM_WINDOW_BUILT)
  target_compile_definitions(window_bench PRIVATE FARM_WINDOW_BENCH)
endif()
