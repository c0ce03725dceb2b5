#pragma once
// The on-foot character's part of the route: its own direction arrow, and the
// handover to driving when it walks into the vehicle's "PickTractor" trigger.

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace game {

class PlA : public platform::Component {
 public:
  platform::Ref<platform::Transform> arrow;  // child 0 of the character

  // The handover from walking to driving.
  platform::Sequence TractorPick();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  static void Describe(platform::Fields<PlA>& f);
};

}  // namespace game
