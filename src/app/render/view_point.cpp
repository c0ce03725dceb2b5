#include "app/render/view_point.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace farmapp::window {

namespace {

constexpr float kOverviewFov = 50.0f;
// Room around the field, so the vehicle turning at its edge stays in view.
constexpr float kFieldMargin = 1.25f;
// Half the ground shown around the player when there is no field to frame.
constexpr float kPlayerSurroundings = 22.0f;
// How far the game's camera is taken to look when it looks above the horizon.
constexpr float kLookDistance = 15.0f;

glm::vec3 GroundPointSeenBy(const ViewPoint& view) {
  if (view.forward.y < -0.05f) {
    const float along = (view.eye.y > 0.0f ? view.eye.y : 0.0f) / -view.forward.y;
    return view.eye + view.forward * std::min(along, 4.0f * kLookDistance);
  }
  const glm::vec3 ahead = view.eye + view.forward * kLookDistance;
  return glm::vec3(ahead.x, 0.0f, ahead.z);
}

// The height from which a ground rectangle of the given half extents fills
// the picture, looking straight down.
float HeightToFit(glm::vec2 half_extent, float aspect) {
  const float tan_half = trig::Tan(glm::radians(kOverviewFov) * 0.5f);
  return std::max(half_extent.y / tan_half, half_extent.x / (tan_half * std::max(aspect, 0.1f)));
}

// Read every drawn frame, so it walks the active objects itself and makes no
// lists on the way.
void FindHighestDepthCamera(const platform::SceneObject& object, platform::Camera*& best) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    auto* camera = dynamic_cast<platform::Camera*>(component.get());
    if (!camera || !component->alive() || !camera->enabled()) continue;
    if (!best || camera->depth > best->depth) best = camera;
  }
  for (const auto& child : object.children()) FindHighestDepthCamera(*child, best);
}

}  // namespace

platform::Camera* ViewCamera(platform::Engine& engine) {
  platform::Camera* best = platform::Camera::Main();
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (const auto& root : scene->roots()) FindHighestDepthCamera(*root, best);
  }
  return best;
}

std::optional<ViewPoint> CameraView(platform::Engine& engine) {
  const platform::Camera* best = ViewCamera(engine);
  if (!best) return std::nullopt;
  return CameraView(*best);
}

ViewPoint CameraView(const platform::Camera& camera) {
  const platform::Transform& eye = camera.sceneObject().transform();
  ViewPoint view;
  view.eye = eye.position();
  view.forward = eye.forward();
  view.up = eye.up();
  view.field_of_view = camera.fieldOfView;
  view.near_clip = camera.nearClip;
  view.far_clip = camera.farClip;
  return view;
}

std::optional<ViewPoint> OverviewCamera::View(platform::Engine& engine, float aspect) {
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(std::numeric_limits<float>::lowest());
  for (platform::SceneObject* tile : engine.FindObjectsWithTag("Field", tiles_)) {
    const glm::vec3 p = tile->transform().position();
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  glm::vec3 centre;
  glm::vec2 half_extent;
  if (!tiles_.empty()) {
    // Tile centres: half a piece more on every side reaches the field's edge.
    constexpr float kHalfPiece = 1.5f;
    centre = (low + high) * 0.5f;
    half_extent = glm::vec2(high.x - low.x, high.z - low.z) * 0.5f + kHalfPiece;
    half_extent *= kFieldMargin;
  } else {
    const std::optional<ViewPoint> game = CameraView(engine);
    if (!game) return std::nullopt;
    centre = GroundPointSeenBy(*game);
    half_extent = glm::vec2(kPlayerSurroundings * std::max(aspect, 1.0f), kPlayerSurroundings);
  }
  const float height = HeightToFit(half_extent, aspect);
  ViewPoint view;
  view.eye = glm::vec3(centre.x, centre.y + height, centre.z);
  view.forward = glm::vec3(0.0f, -1.0f, 0.0f);
  view.up = glm::vec3(0.0f, 0.0f, 1.0f);
  view.field_of_view = kOverviewFov;
  view.near_clip = std::max(0.5f, height * 0.05f);
  view.far_clip = height * 4.0f + 100.0f;
  return view;
}

}  // namespace farmapp::window
