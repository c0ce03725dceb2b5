#include "game/route/vehicle_recovery.h"

#include <cmath>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/level/game_manager.h"
#include "game/level/panel_captions.h"
#include "game/route/my_path_manager.h"
#include "platform/core/shown_text.h"
#include "platform/core/trig.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace trig = platform::trig;

namespace game {

namespace {

using platform::SceneObject;

// Half of the cover shows the panel before the move, half after it, so the
// jump is never seen.
constexpr float kCoverBeforeMove = 0.5f;
constexpr float kCoverAfterMove = 0.5f;
// A vehicle start point's height when the level gives none: its centre over
// the road with the wheels resting on it.
constexpr float kDefaultRideHeight = 1.4f;
constexpr const char* kCoverCaption = platform::N_("Back on the road\u2026");

bool Showing(const platform::Ref<SceneObject>& object) {
  const SceneObject* o = object.TryGet();
  return o && o->activeInHierarchy();
}

bool HeldByTheGame(const platform::Rigidbody& body) {
  return body.isKinematic() || body.constraints() == platform::RigidbodyConstraints::FreezeAll;
}

glm::quat FacingAlong(glm::vec3 direction, const glm::quat& otherwise) {
  direction.y = 0.0f;
  if (glm::dot(direction, direction) < 1e-6f) return otherwise;
  return trig::AngleAxis(trig::Atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Level only: a heading about the vertical, whatever the checkpoint leans.
glm::quat UprightFacing(const platform::Transform& t) { return FacingAlong(t.forward(), glm::quat(1, 0, 0, 0)); }

struct RoadPlace {
  std::string name;
  glm::vec3 position{0.0f};
  glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
};

// The last checkpoint the vehicle passed, facing the next one. The route
// switches a passed checkpoint off, so setting the vehicle down on it raises
// no contact; a passed last checkpoint ("Check1" at a field) stays on with its
// collider off, and the vehicle then faces the way it points.
std::optional<RoadPlace> LastPassedCheckpoint() {
  MyPathManager* route = MyPathManager::_instance.TryGet();
  if (!route || route->CkManagerChilds.empty()) return std::nullopt;
  const auto& points = route->CkManagerChilds;
  const int current = route->count;
  if (current < 0 || current >= static_cast<int>(points.size())) return std::nullopt;
  platform::Transform* target = points[static_cast<size_t>(current)].TryGet();
  if (!target) return std::nullopt;
  const auto* trigger = target->sceneObject().GetComponent<platform::CapsuleCollider>();
  const bool last_passed = current == static_cast<int>(points.size()) - 1 && trigger && !trigger->enabled();
  if (last_passed) return RoadPlace{target->sceneObject().name(), target->position(), UprightFacing(*target)};
  if (current == 0) return std::nullopt;  // nothing passed yet: the vehicle still stands at its start
  platform::Transform* passed = points[static_cast<size_t>(current - 1)].TryGet();
  if (!passed) return std::nullopt;
  return RoadPlace{passed->sceneObject().name(), passed->position(),
                   FacingAlong(target->position() - passed->position(), UprightFacing(*passed))};
}

}  // namespace

void VehicleRecovery::Awake() {
  // Each gameplay scene's own: the previous one's reads as destroyed.
  if (!instance) instance = this;
}

void VehicleRecovery::Update() {
  if (recovering_ || !InPlay()) return;
  GameManager& gm = *GameManager::instance;
  // Paused, the game all but stands still, and a cover put up now would
  // hide the pause panel for as long as the pause stretches it.
  if (Showing(gm.LevelPausePanal)) return;
  const bool key_held = engine().Service<platform::Input>().GetAction(platform::Action::Recover);
  const bool key_pressed = key_held && !key_was_held_;
  key_was_held_ = key_held;
  if (Showing(gm.Player)) {
    tipped_for_ = 0.0f;
    WatchWalker(*gm.Player);
    return;
  }
  if (gm.vheno < 0 || static_cast<size_t>(gm.vheno) >= gm.Vehicale.size()) return;
  SceneObject* vehicle = gm.Vehicale[static_cast<size_t>(gm.vheno)].TryGet();
  if (!vehicle || !vehicle->activeInHierarchy()) return;
  if (key_pressed) {
    RecoverIfStuck();
    if (recovering_) return;
  }
  WatchVehicle(*vehicle);
}

bool VehicleRecovery::InPlay() const {
  const GameManager* gm = GameManager::instance.TryGet();
  return gm && GameManager::m_startTimer && !gm->IsComp && !gm->IsFail;
}

bool VehicleRecovery::Tipped(const SceneObject& vehicle) const {
  return vehicle.transform().up().y < trig::Cos(glm::radians(tippedDegrees));
}

void VehicleRecovery::WatchVehicle(SceneObject& vehicle) {
  const auto* body = vehicle.GetComponent<platform::Rigidbody>();
  // The game's own holds: a vehicle frozen at a gate or lifted by a pick-up is not stuck.
  if (!body || HeldByTheGame(*body)) {
    tipped_for_ = 0.0f;
    return;
  }
  if (vehicle.transform().position().y < belowLand) {
    StartSequence(PutVehicleBack(vehicle));
    return;
  }
  tipped_for_ = Tipped(vehicle) ? tipped_for_ + platform::Time::deltaTime() : 0.0f;
  if (tipped_for_ >= tippedSeconds) StartSequence(PutVehicleBack(vehicle));
}

void VehicleRecovery::WatchWalker(SceneObject& player) {
  const auto* body = player.GetComponent<platform::Rigidbody>();
  if (!walker_start_known_) {
    // Where the level set the character down: the first frame it walks.
    walker_start_known_ = true;
    walker_start_ = player.transform().position();
    walker_facing_ = player.transform().rotation();
  }
  if (body && body->isKinematic()) return;  // climbing into the tractor
  if (player.transform().position().y < belowLand) StartSequence(PutWalkerBack(player));
}

void VehicleRecovery::RecoverIfStuck() {
  if (recovering_ || !InPlay()) return;
  GameManager& gm = *GameManager::instance;
  if (Showing(gm.Player) || gm.vheno < 0 || static_cast<size_t>(gm.vheno) >= gm.Vehicale.size()) return;
  SceneObject* vehicle = gm.Vehicale[static_cast<size_t>(gm.vheno)].TryGet();
  if (!vehicle || !vehicle->activeInHierarchy()) return;
  const auto* body = vehicle->GetComponent<platform::Rigidbody>();
  if (!body || HeldByTheGame(*body)) return;
  // A vehicle on the move is not stuck: a stray press at speed does not
  // throw the player back down the road.
  const bool standing = glm::length(body->velocity()) < stuckSpeed;
  const bool below = vehicle->transform().position().y < belowLand;
  if (standing || below || Tipped(*vehicle)) StartSequence(PutVehicleBack(*vehicle));
}

void VehicleRecovery::CoverWithFlicker() {
  SceneObject& panel = *GameManager::instance->FlickerPanal;
  panel.SetActive(true);
  // The panel's caption guesses from the vehicle's hold; this cover is ours.
  if (auto* caption = panel.GetComponent<FlickerCaption>(); caption && caption->caption) {
    caption->caption->text = kCoverCaption;
  }
}

platform::Sequence VehicleRecovery::PutVehicleBack(platform::Ref<SceneObject> vehicle) {
  const std::optional<RoadPlace> place = LastPassedCheckpoint();
  tipped_for_ = 0.0f;
  if (!place) co_return;
  recovering_ = true;
  platform::Ref<platform::Rigidbody> body = vehicle->GetComponent<platform::Rigidbody>();
  body->SetKinematic(true);
  try {
    CoverWithFlicker();
    co_await platform::Wait(kCoverBeforeMove);
    const platform::Transform* start = GameManager::instance->TractorStartPosition.TryGet();
    const float ride_height = start ? start->position().y : kDefaultRideHeight;
    vehicle->transform().SetPosition(place->position + glm::vec3(0.0f, ride_height, 0.0f));
    vehicle->transform().SetRotation(place->facing);
    ++recoveries;
    platform::Log::Info("vehicle recovered at \"" + place->name + "\"");
    co_await platform::Wait(kCoverAfterMove);
    GameManager::instance->FlickerPanal->SetActive(false);
  } catch (...) {
    recovering_ = false;
    if (body) body->SetKinematic(false);
    throw;
  }
  body->SetKinematic(false);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  recovering_ = false;
}

platform::Sequence VehicleRecovery::PutWalkerBack(platform::Ref<SceneObject> player) {
  recovering_ = true;
  platform::Ref<platform::Rigidbody> body = player->GetComponent<platform::Rigidbody>();
  if (body) body->SetKinematic(true);
  try {
    CoverWithFlicker();
    co_await platform::Wait(kCoverBeforeMove);
    player->transform().SetPosition(walker_start_);
    player->transform().SetRotation(walker_facing_);
    ++recoveries;
    platform::Log::Info("player recovered at the level's start");
    co_await platform::Wait(kCoverAfterMove);
    GameManager::instance->FlickerPanal->SetActive(false);
  } catch (...) {
    recovering_ = false;
    if (body) body->SetKinematic(false);
    throw;
  }
  if (body) {
    body->SetKinematic(false);
    body->SetVelocity(glm::vec3(0.0f));
  }
  recovering_ = false;
}

void VehicleRecovery::Describe(platform::Fields<VehicleRecovery>& f) {
  f.field("belowLand", &VehicleRecovery::belowLand)
      .field("tippedDegrees", &VehicleRecovery::tippedDegrees)
      .field("tippedSeconds", &VehicleRecovery::tippedSeconds)
      .field("stuckSpeed", &VehicleRecovery::stuckSpeed)
      .field("recoveries", &VehicleRecovery::recoveries);
  f.call("RecoverIfStuck", &VehicleRecovery::RecoverIfStuck);
}

FARM_REGISTER_TYPE(VehicleRecovery);

}  // namespace game
