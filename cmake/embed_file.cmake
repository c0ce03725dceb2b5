# Writes a C++ header holding a file's bytes as an array, so the program
# carries it without looking for it at run time.
#   cmake -DINPUT=file -DOUTPUT=header.h -DNAME=kName -P cmake/embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "#pragma once\n// Made by cmake/embed_file.cmake from ${INPUT}: do not edit.\n"
  "inline constexpr unsigned char ${NAME}[] = {${bytes}};\n")
