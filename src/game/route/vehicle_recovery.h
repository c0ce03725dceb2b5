#pragma once
// The safety net under the world's edge: a vehicle that has fallen below the
// land, or has lain on its side or roof for a while, is put back upright on
// the road at the last checkpoint it passed, facing the next one, behind the
// flicker panel; so is the character on foot that falls below the land (at
// the place the level set it down). The recover action (a key or a gamepad
// button) does the same for a vehicle that is stuck: tipped, or standing.
//
// It never acts while the game itself holds the vehicle (a pick-up, a
// gate's inspection, the finish), while the level is paused or over, and
// it moves the vehicle only to a checkpoint already passed, which the route
// has switched off: a recovery never counts as passing a checkpoint.

#include "platform/engine.h"

namespace game {

class VehicleRecovery : public platform::Component {
 public:
  static inline platform::Ref<VehicleRecovery> instance;

  // Lower than this (metres, world height) a vehicle or character has left
  // the land: the ground's top is at 0 and nothing of the level lies lower.
  float belowLand = -2.0f;
  // A vehicle whose up axis leans further than this from the vertical
  // (degrees) lies on its side or roof.
  float tippedDegrees = 60.0f;
  // How long it may lie so before it is put back, in game seconds.
  float tippedSeconds = 4.0f;
  // Slower than this (metres a second) a vehicle counts as standing, and
  // the recover action may put it back.
  float stuckSpeed = 1.0f;
  // Recoveries in this level play.
  int recoveries = 0;

  // The recover action's operation: puts the vehicle back if it is stuck.
  void RecoverIfStuck();

  void Awake() override;
  void Update() override;
  static void Describe(platform::Fields<VehicleRecovery>& f);

 private:
  void WatchVehicle(platform::SceneObject& vehicle);
  void WatchWalker(platform::SceneObject& player);
  bool InPlay() const;
  bool Tipped(const platform::SceneObject& vehicle) const;
  platform::Sequence PutVehicleBack(platform::Ref<platform::SceneObject> vehicle);
  platform::Sequence PutWalkerBack(platform::Ref<platform::SceneObject> player);
  void CoverWithFlicker();

  float tipped_for_ = 0.0f;
  bool recovering_ = false;
  bool key_was_held_ = false;
  bool walker_start_known_ = false;
  glm::vec3 walker_start_{0.0f};
  glm::quat walker_facing_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
