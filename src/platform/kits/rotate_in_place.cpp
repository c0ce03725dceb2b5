/*
 * Turns the object about its own `axis`, scaled by frame time, so 360 gives one turn a second.
 */
#include "platform/kits/kits.h"

namespace platform {

void RotateInPlace::Update() { transform().Rotate(axis, degreesPerSecond * engine().time().deltaTime, Space::Self); }

void RotateInPlace::Describe(Fields<RotateInPlace>& f) {
  f.field("axis", &RotateInPlace::axis).field("degreesPerSecond", &RotateInPlace::degreesPerSecond);
}

FARM_REGISTER_TYPE(RotateInPlace);

}  // namespace platform
