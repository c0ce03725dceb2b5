# Fuzz targets (fuzz/<name>_fuzz.cpp -> <name>_fuzz), built with clang's
# libFuzzer when FARM_BUILD_FUZZ is on; scripts/fuzz builds and runs them.
# Every library is instrumented for coverage; only the targets link the
# fuzzer's own main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FARM_BUILD_FUZZ needs clang (CXX=clang++-14)")
endif()
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(source ${FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE FARM_SHIPPED_SCENES="${CMAKE_SOURCE_DIR}/scenes")
  # The scene loader reads the game's components; the others need the engine alone.
  if(name STREQUAL "scene_loader_fuzz")
    farm_link_whole(${name} ${GAME_LIBS} ${PLATFORM_LIBS})
  else()
    target_link_libraries(${name} PRIVATE ${PLATFORM_LIBS})
  endif()
endforeach()
