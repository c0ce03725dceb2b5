/*
 * Touching a "BusStop" trigger sets MoveToward and starts a timer; from then on Update drives the
 * bus one step a frame along MovToW until the last point is reached. Timer and drive run
 * independently, so the level completes after the wait even if the bus is still on its way.
 */
#include "game/traffic/bus_control_script.h"

#include "game/level/game_manager.h"
#include "game/traffic/waypoint_movement.h"

namespace game {

void BusControlScript::Start() {
  if (!inst) inst = this;
}

void BusControlScript::OnTriggerEnter(platform::Collider& other) {
  if (!other.sceneObject().CompareTag("BusStop")) return;
  MoveToward = true;
  StartSequence(HWWW());
}

platform::Sequence BusControlScript::HWWW() {
  co_await platform::Wait(kCompleteAfterSeconds);
  GameManager::instance->LevelComplete();
}

void BusControlScript::Update() {
  if (!MoveToward) return;
  if (MovToW.empty()) {
    // Reported once: the bus stays where it is instead of faulting every frame.
    MoveToward = false;
    throw platform::SceneDataError("bus \"" + sceneObject().Path() + "\" has no path points in MovToW");
  }
  const auto point_at = [this](int i) { return platform::At(MovToW, i, "MovToW")->position(); };
  // Count is passed by reference and moved on inside: with three points it goes 0, 1, 2 and then
  // stays at 2.
  const RouteStep step = StepAlongRoute(transform(), static_cast<int>(MovToW.size()), Count, point_at,
                                        static_cast<float>(Speed), platform::Time::deltaTime(), Distence);
  if (step.reached_last) MoveToward = false;
}

void BusControlScript::Describe(platform::Fields<BusControlScript>& f) {
  f.field("MovToW", &BusControlScript::MovToW)
      .field("Distence", &BusControlScript::Distence)
      .field("Speed", &BusControlScript::Speed)
      .field("Count", &BusControlScript::Count)
      .field("MoveToward", &BusControlScript::MoveToward);
}

FARM_REGISTER_TYPE(BusControlScript);

}  // namespace game
