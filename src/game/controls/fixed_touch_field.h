#pragma once
// A screen area that turns the camera: while a finger (or the mouse) holds
// it, it reports how far that pointer moved since the last frame.

#include <glm/vec2.hpp>

#include "platform/engine.h"

namespace game {

class FixedTouchField : public platform::Component {
 public:
  glm::vec2 TouchDist{0.0f};   // pixels moved since the previous frame; (0, 0) while not held
  glm::vec2 PointerOld{0.0f};  // the holding pointer's last position (its press position at first)
  int PointerId = 0;
  bool Pressed = false;

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;
  void Update() override;
  static void Describe(platform::Fields<FixedTouchField>& f);

 private:
  glm::vec2 HoldingPointerPosition() const;
};

}  // namespace game
