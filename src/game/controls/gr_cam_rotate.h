#pragma once
// A slowly turning camera rig: turns its object about its own up axis.

#include "platform/engine.h"

namespace game {

class GRCamRotate : public platform::Component {
 public:
  // Degrees per frame, not per second: the rig turns faster on a faster phone.
  static constexpr float kDegreesPerFrame = 0.3f;

  void Update() override;
};

}  // namespace game
