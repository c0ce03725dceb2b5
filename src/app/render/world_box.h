#pragma once
// Upright boxes in the world round what is drawn: what the culling, the
// shadow's reach and the fog's are worked out with.

#include <glm/glm.hpp>

namespace farmapp::window {

struct WorldBox {
  glm::vec3 lo, hi;
};

// The world's upright box round a mesh (anything with a box lo .. hi) placed
// by a model matrix.
template <typename MeshBounds>
WorldBox BoxOf(const MeshBounds& mesh, const glm::mat4& model) {
  const glm::vec3 middle = 0.5f * (mesh.lo + mesh.hi), half = 0.5f * (mesh.hi - mesh.lo);
  const glm::mat3 turn(model);
  const glm::mat3 reach(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
  const glm::vec3 centre(model * glm::vec4(middle, 1.0f));
  const glm::vec3 extent = reach * half;
  return {centre - extent, centre + extent};
}

// One of a box's eight corners, by the bits of `corner` (x, y, z).
inline glm::vec3 BoxCorner(const glm::vec3& lo, const glm::vec3& hi, int corner) {
  return {(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
}

}  // namespace farmapp::window
