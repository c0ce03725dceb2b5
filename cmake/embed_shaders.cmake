# Writes the renderer's GLSL sources into one C++ header as string constants,
# so the program carries its shaders and no file is read at run time (the
# page has no files of its own to read them from). Run as a build step:
#   cmake -DOUTPUT=<header> -DSOURCES=<a.vert.glsl;b.frag.glsl;...> -P embed_shaders.cmake
# scene.vert.glsl becomes kSceneVert, sky.frag.glsl kSkyFrag.
set(text "#pragma once\n// Made by cmake/embed_shaders.cmake from src/app/render/shaders/: edit those.\n\n")
string(APPEND text "namespace farmapp::window::shaders {\n\n")
foreach(source ${SOURCES})
  get_filename_component(file ${source} NAME)
  string(REGEX REPLACE "\\.glsl$" "" stem ${file})
  string(REPLACE "." ";" words ${stem})
  set(name "k")
  foreach(word ${words})
    string(SUBSTRING ${word} 0 1 first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${first} first)
    string(APPEND name ${first}${rest})
  endforeach()
  file(READ ${source} body)
  if(body MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${source} holds the string that ends its embedding: )glsl\"")
  endif()
  string(APPEND text "inline constexpr const char* ${name} = R\"glsl(${body})glsl\";\n\n")
endforeach()
string(APPEND text "}  // namespace farmapp::window::shaders\n")
# Rewritten only when it changes, so an unchanged shader rebuilds nothing.
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
