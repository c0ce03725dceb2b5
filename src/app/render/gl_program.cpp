#include "app/render/gl_program.h"

#include <stdexcept>

#include "app/render/gl.h"

namespace farmapp::window {
namespace {

// A shader's compile or a program's link: when it failed, the object is
// deleted and the error carries the GL's log. Shaders and programs have the
// same steps under their own GL calls.
template <typename GetStatus, typename GetLog, typename Delete>
void ThrowUnlessDone(GLuint object, GLenum status, GetStatus get_status, GetLog get_log, Delete remove,
                     const std::string& failure) {
  GLint ok = 0;
  get_status(object, status, &ok);
  if (ok) return;
  char log[1024] = {};
  get_log(object, sizeof log, nullptr, log);
  remove(object);
  throw std::runtime_error(failure + log);
}

GLuint CompileStage(GLenum kind, const std::string& body, const std::string& what) {
  const std::string source = ShaderSource(body);
  const char* text = source.c_str();
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  ThrowUnlessDone(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
                  what + " shader does not compile: ");
  return shader;
}

}  // namespace

unsigned BuildProgram(const std::string& vertex_body, const std::string& fragment_body, const std::string& what) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex_body, what);
  GLuint fs = 0;
  try {
    fs = CompileStage(GL_FRAGMENT_SHADER, fragment_body, what);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  ThrowUnlessDone(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
                  what + " shaders do not link: ");
  return program;
}

}  // namespace farmapp::window
