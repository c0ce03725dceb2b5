#pragma once
// The window's GL: OpenGL 3.3 core on the desktop, OpenGL ES 3 (WebGL 2) in
// a browser page. Mesa's libGL and the browser build's GL library both export
// every entry point, so the window links them directly instead of loading
// them by hand. What differs between the two is kept here, in one place.

#include <cstdlib>
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace farmapp::window {

#ifdef __EMSCRIPTEN__
// The shaders are written once, for the desktop's GLSL 3.30; ES 3.00 reads
// them as they are given its version line and the precisions it has no
// default for.
inline constexpr const char* kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// A shader's source as the context compiles it.
inline std::string ShaderSource(const std::string& body) { return kShaderHeader + body; }

// The context the window asks for: major, minor, and whether it is ES.
struct GlVersion {
  int major;
  int minor;
  bool es;
};
#ifdef __EMSCRIPTEN__
inline constexpr GlVersion kGlVersion{3, 0, true};
#else
inline constexpr GlVersion kGlVersion{3, 3, false};
#endif

// The sun's depth map is read only inside its square (the shader tests
// that), so past its edge it must read as lit. The desktop says so with a
// white border; ES has no border colour, and the edge texels of a map
// cleared to the far plane read as lit all the same.
inline void KeepShadowMapLitOutside() {
#ifdef __EMSCRIPTEN__
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float lit_border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, lit_border);
#endif
}

// A framebuffer that writes no colour (the shadow map's).
inline void DrawNoColour() {
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

// Hands what is drawn so far on to the renderer, so a software renderer's
// threads draw it while the next batch is set up. In a browser page the
// drawing already goes to another process as it is sent, and a flush there
// only splits the GPU process's work: the page measured slower with it.
inline void SendDrawingOn() {
#ifndef __EMSCRIPTEN__
  glFlush();
#endif
}

// The name of what draws (GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)").
// A browser hides it behind "WebKit WebGL" unless asked through its debug
// extension, which the page does (gl_renderer.cpp). Needs the context current.
std::string GlRendererName();

// Called before the first GL context is made. On Mesa's software rasteriser
// (a machine without a graphics card, or a virtual display) a textured pixel
// costs several times a plain one, much of it in working out which mipmap
// level to read; its approximate level-of-detail maths does that for a
// fraction of the time, with a difference nobody sees on soil and asphalt. A
// value the user set is kept; other drivers ignore the variable.
inline void PreferFastSoftwareTextures() { setenv("GALLIVM_PERF", "rho_approx,brilinear", 0); }

}  // namespace farmapp::window
