/*
 * Builds a linked GL program from two shader bodies and returns its id, which the caller then
 * owns. CompileStage makes each shader and BuildProgram joins them; a failure in either throws a
 * runtime_error with the driver's log, after deleting the GL objects made so far. A GL context
 * must be current.
 */
#include "app/window/gl_program.h"

#include <stdexcept>

#include "app/window/gl.h"

namespace farmapp::window {
namespace {

GLuint CompileStage(GLenum kind, const std::string& body, const std::string& what) {
  const std::string source = ShaderSource(body);
  const char* text = source.c_str();
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(what + " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

unsigned BuildProgram(const std::string& vertex_body, const std::string& fragment_body, const std::string& what) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex_body, what);
  GLuint fs = 0;
  // CompileStage cleans up only its own shader, so the vertex shader has to be deleted here before
  // the error travels on.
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
  // Still attached, the shaders are only marked for deletion; GL frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(what + " shaders do not link: " + log);
  }
  return program;
}

}  // namespace farmapp::window
