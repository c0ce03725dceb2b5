#include "platform/input/input.h"
#include "platform/kits/kits.h"

namespace platform {

void DriveButton::OnPointerDown(const PointerEvent&) { held_ = true; }

void DriveButton::OnPointerUp(const PointerEvent&) { held_ = false; }

void DriveButton::Update() {
  // A contribution lasts one frame, so a held button adds its share each frame.
  if (held_) engine().Service<Input>().AddAxisContribution(axis, value);
}

void DriveButton::Describe(Fields<DriveButton>& f) { f.field("axis", &DriveButton::axis).field("value", &DriveButton::value); }

FARM_REGISTER_TYPE(DriveButton);

}  // namespace platform
