#include <algorithm>

#include "platform/input/input.h"
#include "platform/kits/kits.h"

namespace platform {

void DriveButton::OnPointerDown(const PointerEvent&) { held_ = true; }

void DriveButton::OnPointerUp(const PointerEvent&) { held_ = false; }

namespace {

// The key (or gamepad) action that stands for a drive button: its axis, and
// for steering, its side.
bool ActionFor(DriveAxis axis, float value, Action& out) {
  if (axis == DriveAxis::Throttle && value > 0.0f) out = Action::Throttle;
  else if (axis == DriveAxis::Brake && value > 0.0f) out = Action::Brake;
  else if (axis == DriveAxis::Steer && value < 0.0f) out = Action::SteerLeft;
  else if (axis == DriveAxis::Steer && value > 0.0f) out = Action::SteerRight;
  else return false;
  return true;
}

}  // namespace

void DriveButton::Update() {
  // A contribution lasts one frame, so a held button adds its share each frame.
  Input& input = engine().Service<Input>();
  float amount = held_ ? 1.0f : 0.0f;
  Action action;
  if (ActionFor(axis, value, action)) amount = std::max(amount, input.ActionAmount(action));
  amount_ = amount;
  if (amount > 0.0f) input.AddAxisContribution(axis, value * amount);
}

void DriveButton::Describe(Fields<DriveButton>& f) {
  f.field("axis", &DriveButton::axis).field("value", &DriveButton::value);
}

FARM_REGISTER_TYPE(DriveButton);

}  // namespace platform
