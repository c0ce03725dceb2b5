#pragma once
// A screen area that turns the camera: while a finger (or the mouse) holds
// it, it reports how far that pointer moved since the last frame; the
// camera-turn keys add a steady drag of their own.

#include <glm/vec2.hpp>

#include "platform/engine.h"

namespace game {

class FixedTouchField : public platform::Component {
 public:
  // How fast a held camera-turn key drags: with the on-foot camera's 0.2
  // degrees a pixel, a quarter turn a second.
  static constexpr float kKeyTurnPixelsPerSecond = 450.0f;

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
  float KeyTurn() const;
};

}  // namespace game
