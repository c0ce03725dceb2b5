#pragma once
// Where a point lies from a vehicle's nose: the steering a driver reads off
// the road ahead.

#include <cmath>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/core/trig.h"

namespace farmapp {

// Signed angle from the nose to the target about the vertical axis, in
// degrees, in (-180, 180]; positive to the right.
inline float BearingDegrees(const platform::Transform& body, const glm::vec3& target) {
  const glm::vec3 f = body.forward();
  const glm::vec3 d = target - body.position();
  const float cross = f.z * d.x - f.x * d.z;
  const float dot = f.x * d.x + f.z * d.z;
  return glm::degrees(platform::trig::Atan2(cross, dot));
}

}  // namespace farmapp
