#pragma once
// OpenGL 3.3 core entry points. Mesa's libGL exports every core function, so
// the window links them directly instead of loading them by hand.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

namespace farmapp::window {

// Called before the first GL context is made. On Mesa's software rasteriser
// (a machine without a graphics card, or a virtual display) a textured pixel
// costs several times a plain one, much of it in working out which mipmap
// level to read; its approximate level-of-detail maths does that for a
// fraction of the time, with a difference nobody sees on soil and asphalt. A
// value the user set is kept; other drivers ignore the variable.
inline void PreferFastSoftwareTextures() { setenv("GALLIVM_PERF", "rho_approx,brilinear", 0); }

}  // namespace farmapp::window
