#include "app/render/sightline.h"

#include <algorithm>
#include <cmath>

namespace farmapp::window {

namespace {

// Lower than this (metres) a thing is looked over from a driving camera.
constexpr float kTallEnough = 1.6f;

// The point of the segment from `a` to `b` nearest to `p`.
glm::vec3 NearestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// The segment from `a` to `b`, in the unit box's own space, meets the box
// [-0.5, 0.5] on every axis (the slab test).
bool SegmentMeetsUnitBox(const glm::vec3& a, const glm::vec3& b) {
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float d = b[axis] - a[axis];
    if (std::fabs(d) < 1e-9f) {
      if (std::fabs(a[axis]) > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - a[axis]) / d, t1 = (0.5f - a[axis]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

bool StandsAcross(const glm::mat4& model, const Sightline& line) {
  const glm::vec3 width(model[0]), height(model[1]), depth(model[2]);
  if (std::fabs(height.y) < kTallEnough) return false;
  // Most boxes are nowhere near the line: their bounding sphere says so
  // before the box is inverted.
  const glm::vec3 centre(model[3]);
  const float radius2 = 0.25f * (glm::dot(width, width) + glm::dot(height, height) + glm::dot(depth, depth));
  const glm::vec3 nearest = NearestOnSegment(line.eye, line.subject, centre);
  if (glm::dot(nearest - centre, nearest - centre) > radius2) return false;
  if (std::fabs(glm::determinant(glm::mat3(model))) < 1e-9f) return false;
  const glm::mat4 to_box = glm::inverse(model);
  return SegmentMeetsUnitBox(glm::vec3(to_box * glm::vec4(line.eye, 1.0f)),
                             glm::vec3(to_box * glm::vec4(line.subject, 1.0f)));
}

}  // namespace farmapp::window
