#include "app/render/game_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "game/cutscene/cut_scene_manager.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace farmapp::window {

namespace {

// How much of the extra reach the eye is pulled back by, and how far the
// point looked at slides back along the rig: together they keep a trolley
// in the lower middle of the picture rather than across its lower third.
constexpr float kPullBack = 1.1f;
constexpr float kLookBack = 0.3f;
// The deepest a towed thing sits under its vehicle in the scene.
constexpr int kTowDepth = 2;

// The cutscene's slow move: degrees round the set piece over a call, eased
// at both ends, and the share of the distance it closes in by.
constexpr float kSweepDegrees = 34.0f;
constexpr float kSweepSeconds = 40.0f;
constexpr float kCloseIn = 0.18f;

// The rearmost point (least z in the vehicle's own frame) of the active
// mesh renderers under `object`, down to `depth` levels.
void RearOf(const platform::SceneObject& object, const glm::mat4& to_vehicle, int depth, float& rear) {
  for (const auto& child : object.children()) {
    if (!child->activeInHierarchy()) continue;
    if (const auto* look = child->GetComponent<platform::MeshRenderer>(); look && look->isVisible()) {
      const glm::mat4 box = glm::scale(glm::translate(to_vehicle * child->transform().localToWorld(), look->offset),
                                       look->size);
      for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) rear = std::min(rear, (box * glm::vec4(x, 0.0f, z, 1.0f)).z);
      }
    }
    if (depth > 1) RearOf(*child, to_vehicle, depth - 1, rear);
  }
}

float OwnRear(const platform::SceneObject& vehicle) {
  const auto* look = vehicle.GetComponent<platform::MeshRenderer>();
  if (!look) return 0.0f;
  return look->offset.z - 0.5f * look->size.z;
}

}  // namespace

float TowedReach(const platform::SceneObject& vehicle) {
  const glm::mat4 to_vehicle = glm::inverse(vehicle.transform().localToWorld());
  float rear = std::numeric_limits<float>::max();
  RearOf(vehicle, to_vehicle, kTowDepth, rear);
  if (rear == std::numeric_limits<float>::max()) return 0.0f;
  return std::max(0.0f, OwnRear(vehicle) - rear);
}

std::optional<ViewPoint> GameView::View(platform::Engine& engine) {
  // Found once: the search walks the whole scene.
  platform::Camera* camera = ViewCamera(engine);
  if (!camera) return std::nullopt;
  ViewPoint view = CameraView(*camera);
  const auto* follow = camera->sceneObject().GetComponent<platform::FollowCamera>();
  if (platform::Transform* target = follow ? follow->target.TryGet() : nullptr) {
    view.sightline = Sightline{view.eye, target->position(), &target->sceneObject()};
    const float reach = TowedReach(target->sceneObject());
    if (reach > 0.0f) {
      const glm::vec3 centre = target->position();
      const glm::vec3 offset = view.eye - centre;
      const float distance = std::max(glm::length(offset), 1.0f);
      view.eye = centre + offset * (1.0f + kPullBack * reach / distance);
      glm::vec3 back = -target->forward();
      back.y = 0.0f;
      if (glm::dot(back, back) > 1e-6f) back = glm::normalize(back);
      view.forward = glm::normalize(centre + back * (kLookBack * reach) - view.eye);
      view.up = glm::vec3(0.0f, 1.0f, 0.0f);
      view.sightline->eye = view.eye;
    }
    return view;
  }
  Follow(engine);
  if (piece_) FollowSetPiece(engine, view);
  return view;
}

void GameView::Follow(platform::Engine& engine) {
  FindCutscene(engine);
  const game::CutSceneManager* manager = cutscene_.TryGet();
  if (!manager) return;
  platform::SceneObject* shown = nullptr;
  for (const auto& piece : manager->Levels) {
    platform::SceneObject* object = piece.TryGet();
    if (object && object->activeInHierarchy() && !object->children().empty()) shown = object;
  }
  if (shown != piece_.TryGet()) {
    piece_ = shown;
    piece_shown_at_ = engine.time().time;
  }
}

// Looked for again only when a scene has loaded: the walk is over every object.
void GameView::FindCutscene(platform::Engine& engine) {
  if (scene_loads_seen_ == engine.scene_loads()) return;
  scene_loads_seen_ = engine.scene_loads();
  cutscene_ = nullptr;
  piece_ = nullptr;
  for (const auto& root : engine.ActiveScene().roots()) {
    if (auto* manager = root->GetComponent<game::CutSceneManager>()) cutscene_ = manager;
  }
}

void GameView::FollowSetPiece(platform::Engine& engine, ViewPoint& view) {
  const platform::SceneObject* shown = piece_.TryGet();
  if (!shown) return;
  const double now = engine.time().time;
  glm::vec3 centre(0.0f);
  for (const auto& child : shown->children()) centre += child->transform().position();
  centre /= static_cast<float>(shown->children().size());
  centre.y += 1.2f;  // about the height of the caller's chest and the vehicle's bonnet

  const float t = std::clamp(static_cast<float>(now - piece_shown_at_) / kSweepSeconds, 0.0f, 1.0f);
  const float eased = 0.5f - 0.5f * trig::Cos(t * 3.1415927f);
  const glm::vec3 from = view.eye - centre;
  const float turn = glm::radians(kSweepDegrees * (eased - 0.5f));
  const glm::vec3 round(trig::Cos(turn) * from.x + trig::Sin(turn) * from.z, from.y,
                        -trig::Sin(turn) * from.x + trig::Cos(turn) * from.z);
  view.eye = centre + round * (1.0f - kCloseIn * eased);
  view.forward = glm::normalize(centre - view.eye);
  view.up = glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace farmapp::window
