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
  // Whether any of an upright box may show: false only when all its
  // corners lie outside one plane.
  bool SeesBox(const glm::vec3& lo, const glm::vec3& hi) const {
    for (const glm::vec4& plane : planes_) {
      // The corner furthest along the plane's inside.
      const glm::vec3 far(plane.x >= 0.0f ? hi.x : lo.x, plane.y >= 0.0f ? hi.y : lo.y, plane.z >= 0.0f ? hi.z : lo.z);
      if (glm::dot(glm::vec3(plane), far) + plane.w < 0.0f) return false;
    }
    return true;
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
