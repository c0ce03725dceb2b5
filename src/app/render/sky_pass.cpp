#include "app/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/shaders.h"
#include "app/render/sky_light.h"

namespace farmapp::window {

std::vector<glm::vec2> SkyCorners(const glm::mat4& view_proj, const glm::vec3& eye) {
  const glm::mat4 inverse = glm::inverse(view_proj);
  // How far above the eye the far plane is at a screen point, times the
  // point's w: linear over the screen, so the horizon is where it crosses 0.
  auto above = [&](glm::vec2 p) {
    const glm::vec4 far = inverse * glm::vec4(p, 1.0f, 1.0f);
    return (far.y - eye.y * far.w) * (far.w < 0.0f ? -1.0f : 1.0f);
  };
  const glm::vec2 screen[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  std::vector<glm::vec2> corners;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = screen[i], b = screen[(i + 1) % 4];
    const float fa = above(a), fb = above(b);
    if (fa >= 0.0f) corners.push_back(a);
    if ((fa >= 0.0f) != (fb >= 0.0f)) corners.push_back(glm::mix(a, b, fa / (fa - fb)));
  }
  return corners;
}

SkyPass::SkyPass() {
  program_ = BuildProgram(shaders::kSkyVert, shaders::kSkyFrag, "the scene's");
  inverse_ = glGetUniformLocation(program_, "uInverseViewProj");
  eye_ = glGetUniformLocation(program_, "uEye");
  corners_ = glGetUniformLocation(program_, "uCorners");
  glUseProgram(program_);
  glUniform3fv(glGetUniformLocation(program_, "uHorizon"), 1, glm::value_ptr(kHorizon));
  glUniform3fv(glGetUniformLocation(program_, "uZenith"), 1, glm::value_ptr(kZenith));
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
}

void SkyPass::Draw(const RenderFrame& frame) {
  // Counted as drawn whether or not any sky shows, as the frame's calls always were.
  ++frame.stats.draw_calls;
  const std::vector<glm::vec2> corners = SkyCorners(frame.view_proj, frame.eye);
  if (corners.size() < 3) return;  // looking down: no sky on screen
  glUseProgram(program_);
  const glm::mat4 inverse = glm::inverse(frame.view_proj);
  glUniformMatrix4fv(inverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(eye_, 1, glm::value_ptr(frame.eye));
  glUniform2fv(corners_, static_cast<GLsizei>(corners.size()), glm::value_ptr(corners.front()));
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
  glDepthFunc(GL_LESS);
}

}  // namespace farmapp::window
