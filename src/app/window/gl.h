#pragma once
// OpenGL 3.3 core entry points. Mesa's libGL exports every core function, so
// the window links them directly instead of loading them by hand.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
