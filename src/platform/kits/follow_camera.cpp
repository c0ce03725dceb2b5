#include <cmath>

#include "platform/core/trig.h"
#include "platform/kits/kits.h"

namespace platform {

void FollowCamera::LateUpdate() {
  // A camera with nothing to follow stays where it is.
  Transform* t = target.TryGet();
  if (!t) return;
  // Only the target's heading turns the offset: the camera does not pitch and
  // roll with a tractor on a bumpy field.
  glm::vec3 ahead = t->forward();
  ahead.y = 0.0f;
  const float heading = glm::dot(ahead, ahead) < 1e-8f ? 0.0f : trig::Atan2(ahead.x, ahead.z);
  const glm::vec3 goal = t->position() + trig::AngleAxis(heading, glm::vec3(0, 1, 0)) * offset;
  const float dt = engine().time().deltaTime;
  glm::vec3 p = goal;
  if (smoothing > 0.0f) {
    // Frame-rate independent easing towards the goal.
    p = glm::mix(transform().position(), goal, 1.0f - std::exp(-smoothing * dt));
  }
  transform().SetPosition(p);
  transform().LookAt(t->position());
}

void FollowCamera::Describe(Fields<FollowCamera>& f) {
  f.field("target", &FollowCamera::target)
      .field("offset", &FollowCamera::offset)
      .field("smoothing", &FollowCamera::smoothing);
}

FARM_REGISTER_TYPE(FollowCamera);

}  // namespace platform
