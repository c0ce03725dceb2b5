/*
 * Lays evenly spaced dashes along a road's longer horizontal axis. Position, length and direction
 * all come from the columns of the road's matrix, and the dashes the frustum sees join a single
 * batch.
 */
#include "app/render/lane_markings.h"

#include "app/render/frustum.h"

namespace farmapp::window {
namespace {

constexpr float kDashLength = 3.0f;
constexpr float kDashGap = 6.0f;
constexpr float kDashWidth = 0.22f;
constexpr float kDashLift = 0.03f;
const glm::vec4 kDashColour{0.92f, 0.92f, 0.86f, 1.0f};

}  // namespace

void AddLaneMarkings(const glm::mat4& road, const Frustum& frustum, int slab_mesh, FrameBatches& batches) {
  const glm::vec3 across_x(road[0]), up(road[1]), along_z(road[2]);
  const bool runs_along_z = glm::length(along_z) >= glm::length(across_x);
  const glm::vec3 along = runs_along_z ? along_z : across_x;
  const glm::vec3 side = runs_along_z ? across_x : along_z;
  const float length = glm::length(along);
  // Leaving here also keeps a zero length out of the division below.
  if (length < kDashLength + kDashGap) return;
  const glm::vec3 direction = along / length;
  const glm::vec3 across = glm::normalize(side);
  const glm::vec3 top = glm::vec3(road[3]) + 0.5f * up + glm::vec3(0.0f, kDashLift, 0.0f);
  glm::mat4 dash(1.0f);
  dash[0] = glm::vec4(across * kDashWidth, 0.0f);
  dash[1] = glm::vec4(0.0f, 0.02f, 0.0f, 0.0f);
  dash[2] = glm::vec4(direction * kDashLength, 0.0f);
  // Taking x as the length swaps two axes, which mirrors the dash's matrix unless the road's own
  // is mirrored too; the determinant's sign records that. Moving a dash does not change it, so one
  // key serves them all.
  const BatchKey key{false, kLyingLayer, slab_mesh, 0, glm::determinant(glm::mat3(dash)) < 0.0f};
  std::vector<Instance>& list = batches[key];
  const float period = kDashLength + kDashGap;
  // A 30 m road gives (30 - 3) / 9 = 3, so i runs 0 to 3 and the dashes centre on -13.5, -4.5, 4.5
  // and 13.5.
  const int count = static_cast<int>((length - kDashLength) / period);
  for (int i = 0; i <= count; ++i) {
    const float at = -0.5f * length + 0.5f * kDashLength + static_cast<float>(i) * period;
    // The slab's top is its box's: lowered half a unit so it lies on the road.
    const glm::vec3 centre = top + direction * at - glm::vec3(0.0f, 0.01f, 0.0f);
    if (!frustum.Sees(centre, kDashLength)) continue;
    dash[3] = glm::vec4(centre, 1.0f);
    list.push_back({dash, kDashColour});
  }
}

}  // namespace farmapp::window
