#include "app/window/goal_beacons.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/scene_renderer.h"
#include "game/level/game_manager.h"
#include "game/route/my_path_manager.h"
#include "game/route/next_goal.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

namespace {

namespace trig = platform::trig;

// A post stands this far outside each end of the gate, on the verge.
constexpr float kVerge = 1.0f;
// Tall enough to show over the hedges, trees and a trolley's load from far
// down the road, and thick enough to be more than a pixel there.
constexpr float kPostHeight = 9.0f;
constexpr float kPostWidth = 0.7f;
constexpr float kLampHeight = 1.6f;
constexpr float kLampWidth = 1.3f;
// A gate with no drawn width (none in the shipped scenes) is taken as wide as a road.
constexpr float kRoadWidth = 10.0f;
// The pick-up's ring: wide enough to hold the vehicle and what it tows.
constexpr float kRingRadius = 6.5f;
constexpr int kRingSegments = 24;
constexpr float kRingWidth = 0.5f;
constexpr float kRingThickness = 0.06f;
constexpr float kPulseSeconds = 1.2f;

// The posts by what the gate is: yellow as the checkpoints' own glow, blue for
// the pick-up, green for the finish. Over 1, as a lamp: the scene's light
// would otherwise shade the side away from the sun to a dull brown that
// reads as a tree trunk from down the road.
constexpr float kGlow = 1.7f;
const glm::vec4 kCheckLamp(1.0f * kGlow, 0.85f * kGlow, 0.1f, 1.0f);
const glm::vec4 kPickUpLamp(0.2f, 0.75f * kGlow, 1.0f * kGlow, 1.0f);
const glm::vec4 kFinishLamp(0.25f, 0.95f * kGlow, 0.35f, 1.0f);
// White bands up the post, so it reads as a marker post and not a tree or a pole.
constexpr float kBandGap = 1.5f;
constexpr float kBandHeight = 0.35f;
const glm::vec4 kBandColour(0.97f * kGlow, 0.96f * kGlow, 0.92f * kGlow, 1.0f);
const glm::vec4 kRingWaiting(0.2f, 0.75f, 1.0f, 0.45f);
const glm::vec4 kRingLit(0.75f, 1.0f, 1.0f, 0.95f);

glm::mat4 BoxAt(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, float turn = 0.0f) {
  glm::mat4 m = glm::translate(frame, centre);
  if (turn != 0.0f) m = trig::Rotate(m, turn, glm::vec3(0.0f, 1.0f, 0.0f));
  return glm::scale(m, size);
}

glm::vec4 LampColour(game::GoalKind kind) {
  switch (kind) {
    case game::GoalKind::PickUp: return kPickUpLamp;
    case game::GoalKind::Finish: return kFinishLamp;
    default: return kCheckLamp;
  }
}

// Half the gate's width across the road, from what it draws.
float HalfWidth(const platform::SceneObject& gate) {
  const auto* look = gate.GetComponent<platform::MeshRenderer>();
  const float width = look && look->size.x > 1.0f ? look->size.x : kRoadWidth;
  return 0.5f * width;
}

const platform::SceneObject* LevelVehicle() {
  const game::GameManager* director = game::GameManager::instance.TryGet();
  if (!director || director->vheno < 0 || static_cast<size_t>(director->vheno) >= director->Vehicale.size()) {
    return nullptr;
  }
  return director->Vehicale[static_cast<size_t>(director->vheno)].TryGet();
}

void AddPosts(const glm::mat4& frame, float half_width, const glm::vec4& lamp, float pulse,
              std::vector<BeaconMark>& marks) {
  for (const float side : {-1.0f, 1.0f}) {
    const float x = side * (half_width + kVerge);
    marks.push_back({BoxAt(frame, {x, 0.5f * kPostHeight, 0.0f}, {kPostWidth, kPostHeight, kPostWidth}), lamp});
    for (float band = kBandGap; band < kPostHeight - 0.5f * kBandGap; band += kBandGap) {
      marks.push_back({BoxAt(frame, {x, band, 0.0f}, {kPostWidth + 0.04f, kBandHeight, kPostWidth + 0.04f}),
                       kBandColour});
    }
    const glm::vec4 lit(glm::mix(glm::vec3(lamp), glm::vec3(1.0f), 0.5f * pulse), 1.0f);
    marks.push_back({BoxAt(frame, {x, kPostHeight + 0.5f * kLampHeight, 0.0f}, {kLampWidth, kLampHeight, kLampWidth}),
                     lit});
  }
}

void AddRing(const glm::mat4& frame, bool inside, std::vector<BeaconMark>& marks) {
  const float step = 6.2831853f / static_cast<float>(kRingSegments);
  const float length = 2.0f * kRingRadius * trig::Tan(0.5f * step) + 0.05f;
  for (int i = 0; i < kRingSegments; ++i) {
    const float angle = step * static_cast<float>(i);
    const glm::vec3 at(kRingRadius * trig::Sin(angle), 0.5f * kRingThickness + 0.03f, kRingRadius * trig::Cos(angle));
    marks.push_back({BoxAt(frame, at, {length, kRingThickness, kRingWidth}, angle + 1.5707964f),
                     inside ? kRingLit : kRingWaiting});
  }
}

}  // namespace

std::vector<BeaconMark> GoalBeaconMarks(double seconds) {
  std::vector<BeaconMark> marks;
  const game::NextGoal goal = game::FindNextGoal();
  if (goal.kind != game::GoalKind::PickUp && goal.kind != game::GoalKind::CheckPoint &&
      goal.kind != game::GoalKind::Finish) {
    return marks;
  }
  const game::MyPathManager* route = game::MyPathManager::_instance.TryGet();
  const platform::Transform* gate = route ? route->Target.TryGet() : nullptr;
  if (!gate) return marks;
  // Upright on the ground under the gate, turned as the gate is across the road.
  glm::vec3 across = gate->right();
  across.y = 0.0f;
  const float turn = glm::dot(across, across) > 1e-6f ? trig::Atan2(-across.z, across.x) : 0.0f;
  const glm::vec3 at = gate->position();
  const glm::mat4 frame = trig::Rotate(glm::translate(glm::mat4(1.0f), glm::vec3(at.x, 0.0f, at.z)), turn,
                                       glm::vec3(0.0f, 1.0f, 0.0f));
  const float phase = static_cast<float>(std::fmod(seconds, static_cast<double>(kPulseSeconds)) / kPulseSeconds);
  const float pulse = 0.5f + 0.5f * trig::Cos(6.2831853f * phase);
  AddPosts(frame, HalfWidth(gate->sceneObject()), LampColour(goal.kind), pulse, marks);
  if (goal.kind == game::GoalKind::PickUp) {
    const platform::SceneObject* vehicle = LevelVehicle();
    bool inside = false;
    if (vehicle) {
      const glm::vec3 apart = vehicle->transform().position() - at;
      inside = apart.x * apart.x + apart.z * apart.z <= kRingRadius * kRingRadius;
    }
    AddRing(frame, inside, marks);
  }
  return marks;
}

void MarkGoalBeacons(SceneRenderer& renderer, double seconds) {
  for (const BeaconMark& mark : GoalBeaconMarks(seconds)) renderer.AddMarker("Box", mark.model, mark.colour);
}

}  // namespace farmapp::window
