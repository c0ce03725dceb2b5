#include "game/controls/fixed_touch_field.h"

#include "platform/input/input.h"

namespace game {

void FixedTouchField::OnPointerDown(const platform::PointerEvent& event) {
  Pressed = true;
  PointerId = event.pointerId;
  PointerOld = event.position;
}

void FixedTouchField::OnPointerUp(const platform::PointerEvent&) { Pressed = false; }

void FixedTouchField::Update() {
  if (Pressed) {
    const glm::vec2 now = HoldingPointerPosition();
    TouchDist = now - PointerOld;
    PointerOld = now;
  } else {
    TouchDist = glm::vec2(0.0f);
  }
  TouchDist.x += KeyTurn();
}

// The camera-turn keys (or a gamepad's right stick) drag across the field
// at a steady rate, as a finger would.
float FixedTouchField::KeyTurn() const {
  const platform::Input& input = engine().Service<platform::Input>();
  const float turn = input.ActionAmount(platform::Action::TurnRight) - input.ActionAmount(platform::Action::TurnLeft);
  return turn * kKeyTurnPixelsPerSecond * engine().time().deltaTime;
}

// The press's pointer id is taken as an index into this frame's touch list.
// When it is no index there (the mouse's negative id, or a finger lifted
// before this one shortened the list) the mouse position stands in.
glm::vec2 FixedTouchField::HoldingPointerPosition() const {
  const platform::Input& input = engine().Service<platform::Input>();
  if (PointerId >= 0 && PointerId < input.touchCount()) return input.touches()[static_cast<size_t>(PointerId)].position;
  return input.mousePosition();
}

void FixedTouchField::Describe(platform::Fields<FixedTouchField>& f) {
  f.field("TouchDist", &FixedTouchField::TouchDist)
      .field("PointerOld", &FixedTouchField::PointerOld)
      .field("PointerId", &FixedTouchField::PointerId)
      .field("Pressed", &FixedTouchField::Pressed);
}

FARM_REGISTER_TYPE(FixedTouchField);

}  // namespace game
