#pragma once
// The six planes of the view volume, to leave out what the camera cannot see
// before the rasteriser spends time on it.

#include <glm/glm.hpp>

namespace farmapp::window {

class Frustum {
 public:
  explicit Frustum(const glm::mat4& view_proj) {
    const glm::mat4 t = glm::transpose(view_proj);  // rows of view_proj as columns
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (glm::vec4& plane : planes_) plane /= glm::length(glm::vec3(plane));
  }
  // Whether any of the sphere may show.
  bool Sees(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : planes_) {
      if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
  }

 private:
  glm::vec4 planes_[6];
};

}  // namespace farmapp::window
