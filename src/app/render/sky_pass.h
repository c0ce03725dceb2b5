#pragma once
// The sky, drawn after everything else and only where nothing else was
// (at the far plane, under the depth test), and only above the horizon:
// below it the sky is the horizon's colour, which the frame is cleared to.

#include <vector>

#include <glm/glm.hpp>

#include "app/render/render_frame.h"

namespace farmapp::window {

// The screen's corners and horizon points bounding the sky seen from a
// view: at most five (a square cut by one line), fewer than three when
// looking down at the ground.
std::vector<glm::vec2> SkyCorners(const glm::mat4& view_proj, const glm::vec3& eye);

class SkyPass {
 public:
  // Needs the GL context current.
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  void Draw(const RenderFrame& frame);

 private:
  unsigned program_ = 0;
  int inverse_ = -1;
  int eye_ = -1;
  int corners_ = -1;
  unsigned vao_ = 0;
};

}  // namespace farmapp::window
