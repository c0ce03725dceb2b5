#pragma once
// A standing crop object: the harvester cuts it down.

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace game {

class Crop : public platform::Component {
 public:
  // Removal comes this long after the cut starts, to let the animation show.
  static constexpr float kRemoveAfterSeconds = 1.0f;

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
