#include <string>

#include "app/render/gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The unmasked name where the browser gives it (WEBGL_debug_renderer_info),
// else the masked one, written into `out` as ASCII (what does not fit is cut).
// clang-format off
EM_JS(int, farm_webgl_renderer, (char* out, int size), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  if (!gl) return 0;
  var info = gl.getExtension('WEBGL_debug_renderer_info');
  var name = String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER));
  var length = Math.min(name.length, size - 1);
  for (var i = 0; i < length; ++i) HEAPU8[out + i] = name.charCodeAt(i) & 0x7f;
  HEAPU8[out + length] = 0;
  return length;
});
// clang-format on
#endif

namespace farmapp::window {

std::string GlRendererName() {
#ifdef __EMSCRIPTEN__
  char name[256] = {};
  farm_webgl_renderer(name, static_cast<int>(sizeof name));
  return name;
#else
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
#endif
}

}  // namespace farmapp::window
