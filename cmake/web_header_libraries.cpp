// The browser build's copy of what Debian ships compiled for the desktop:
// the glTF reader and stb's image reader and writer, whose code lives in
// their headers behind these switches.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
