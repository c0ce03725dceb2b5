/*
 * Moves, turns and measures a transform in world space, keeping no state between calls.
 */
#include "game/traffic/waypoint_movement.h"

namespace game {

void StepTowards(platform::Transform& mover, const glm::vec3& target, float speed, float dt) {
  const glm::vec3 from = mover.position();
  const glm::vec3 to_target = target - from;
  const float distance = glm::length(to_target);
  const float max_step = speed * dt;
  // At speed 5 and dt 0.1 the reach is 0.5, so a target 0.3 away is landed on exactly. Zero
  // distance must leave here, before the division.
  if (distance <= max_step || distance <= 0.0f) {
    mover.SetPosition(target);
    return;
  }
  mover.SetPosition(from + to_target * (max_step / distance));
}

void Face(platform::Transform& mover, const glm::vec3& target) { mover.LookAt(target); }

bool Arrived(const platform::Transform& mover, const glm::vec3& target, float arrival) {
  return glm::distance(mover.position(), target) <= arrival;
}

}  // namespace game
