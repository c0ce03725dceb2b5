# stb's Vorbis decoder is compiled into the game from the header Debian
# ships (libstb-dev), with our own mends to how it refuses damaged files
# (cmake/patches/stb_vorbis.patch): its comment header freed pointers it
# never set and its setup leaked what it held when it gave up. Being
# compiled into our code, those fixes are ours to keep. The mended copy is
# made in the build folder, the same way for the desktop and the browser;
# a header the patch no longer fits stops the build.
set(FARM_STB_VORBIS_HEADER /usr/include/stb/stb_vorbis.h CACHE FILEPATH "stb's Vorbis decoder, as Debian ships it")
find_program(FARM_PATCH patch REQUIRED)
set(FARM_STB_VORBIS_PATCH ${CMAKE_SOURCE_DIR}/cmake/patches/stb_vorbis.patch)
set(FARM_STB_VORBIS_DIR ${CMAKE_BINARY_DIR}/mended-include)
set(FARM_STB_VORBIS_MENDED ${FARM_STB_VORBIS_DIR}/stb_vorbis_mended.h)
add_custom_command(OUTPUT ${FARM_STB_VORBIS_MENDED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FARM_STB_VORBIS_DIR}
  COMMAND ${FARM_PATCH} --quiet --batch --reject-file=- -o ${FARM_STB_VORBIS_MENDED}.part
          ${FARM_STB_VORBIS_HEADER} ${FARM_STB_VORBIS_PATCH}
  COMMAND ${CMAKE_COMMAND} -E rename ${FARM_STB_VORBIS_MENDED}.part ${FARM_STB_VORBIS_MENDED}
  DEPENDS ${FARM_STB_VORBIS_HEADER} ${FARM_STB_VORBIS_PATCH}
  COMMENT "Mending stb's Vorbis decoder (cmake/patches/stb_vorbis.patch)"
  VERBATIM)
target_sources(platform_audio PRIVATE ${FARM_STB_VORBIS_MENDED})
target_include_directories(platform_audio PRIVATE ${FARM_STB_VORBIS_DIR})
