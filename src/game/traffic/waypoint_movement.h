#pragma once
// Kinematic waypoint movement shared by the check-post officer and the bus:
// each frame a straight step of at most speed x frame time towards the
// current point, an immediate turn to face it (no smoothing), and arrival at
// or within a given distance. A route advances by at most one point a frame,
// so points lying close together are still passed one per frame.

#include <glm/glm.hpp>

#include "platform/core/transform.h"

namespace game {

// Moves `mover` straight towards the world point `target` by at most
// `speed` x `dt` (it stops on the point rather than passing it).
void StepTowards(platform::Transform& mover, const glm::vec3& target, float speed, float dt);

// Turns the forward axis of `mover` straight at `target`, pitch included.
void Face(platform::Transform& mover, const glm::vec3& target);

// True when `mover` is `arrival` or closer to `target`.
bool Arrived(const platform::Transform& mover, const glm::vec3& target, float arrival);

// What one frame along a route did.
struct RouteStep {
  bool advanced = false;      // `index` moved on to the next point
  bool reached_last = false;  // the last point is within the arrival distance
};

// One frame along a route of `point_count` points (at least one), `index` the
// current point: step towards it and face it; when it is reached and is not
// the last, move `index` on by one; then measure the distance to the (maybe
// new) current point again and report whether the last point is reached.
// `point_at(i)` gives the world position of point i; it may throw
// platform::SceneDataError for a point the scene does not hold.
template <class PointAt>
RouteStep StepAlongRoute(platform::Transform& mover, int point_count, int& index, PointAt&& point_at, float speed,
                         float dt, float arrival) {
  RouteStep step;
  const glm::vec3 target = point_at(index);
  StepTowards(mover, target, speed, dt);
  Face(mover, target);
  if (Arrived(mover, target, arrival) && index < point_count - 1) {
    ++index;
    step.advanced = true;
  }
  step.reached_last = index == point_count - 1 && Arrived(mover, point_at(index), arrival);
  return step;
}

}  // namespace game
