#pragma once
// The bus of the bus level: once it reaches its stop it drives itself along
// its path to the last point and parks there, and the level completes 3
// seconds after the stop.

#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace game {

class BusControlScript : public platform::Component {
 public:
  static constexpr float kCompleteAfterSeconds = 3.0f;

  // The first bus that started and is still alive.
  static inline platform::Ref<BusControlScript> inst;

  std::vector<platform::Ref<platform::Transform>> MovToW;  // path points, driven in order
  float Distence = 0.0f;  // a point counts as reached at this distance or closer
  int Speed = 0;          // world units per second
  int Count = 0;          // the current path point
  bool MoveToward = false;

  // Completes the level after the wait; each "BusStop" contact starts one.
  platform::Sequence HWWW();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  static void Describe(platform::Fields<BusControlScript>& f);
};

}  // namespace game
