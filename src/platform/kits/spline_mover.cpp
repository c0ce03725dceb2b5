/*
 * Walks the object from point to point by spending a distance budget each frame. Update heads for
 * the point at next_, and on reaching it asks AdvancePoint for the next one, carrying leftover
 * distance on so the speed holds across corners. next_, direction_ and travelled_ persist between
 * frames, so a paused mover resumes mid-path.
 */
#include "platform/kits/kits.h"

namespace platform {

glm::vec3 SplineMover::PointAt(size_t i) const {
  if (!points.empty()) return At(points, static_cast<long long>(i), "SplineMover.points")->position();
  return At(positions, static_cast<long long>(i), "SplineMover.positions");
}

size_t SplineMover::PointCount() const { return points.empty() ? positions.size() : points.size(); }

void SplineMover::Update() {
  const size_t count = PointCount();
  if (paused_ || count == 0) return;
  // The lists can shrink between frames; clamping keeps PointAt in range.
  if (next_ >= count) next_ = count - 1;
  float budget = speed * engine().time().deltaTime;
  // A fast mover may pass several close points in one frame; each point is
  // reached at most twice a frame, so a path of points on one spot ends too.
  for (size_t visits = 0; budget > 0.0f && visits <= 2 * count; ++visits) {
    const glm::vec3 here = transform().position();
    const glm::vec3 goal = PointAt(next_);
    const glm::vec3 way = goal - here;
    const float distance = glm::length(way);
    // On top of the goal there is no direction to face, so the heading is kept.
    if (distance > 1e-5f) transform().LookAt(goal);
    if (distance > budget) {
      transform().SetPosition(here + way * (budget / distance));
      travelled_ += budget;
      return;
    }
    transform().SetPosition(goal);
    travelled_ += distance;
    budget -= distance;
    if (!AdvancePoint(count)) return;
  }
}

bool SplineMover::AdvancePoint(size_t count) {
  if (count < 2) return false;
  if (pingPong) {
    const long long next = static_cast<long long>(next_) + direction_;
    // With 3 points, next_ 2 and direction_ 1, 3 is out of range, so direction_ becomes -1 and
    // next_ 1; the end point is not visited twice in a row.
    if (next < 0 || next >= static_cast<long long>(count)) direction_ = -direction_;
    next_ = static_cast<size_t>(static_cast<long long>(next_) + direction_);
    return true;
  }
  if (next_ + 1 < count) {
    ++next_;
    return true;
  }
  if (!loop) return false;  // stays at the last point
  next_ = 0;
  return true;
}

void SplineMover::Describe(Fields<SplineMover>& f) {
  f.field("points", &SplineMover::points)
      .field("positions", &SplineMover::positions)
      .field("speed", &SplineMover::speed)
      .field("loop", &SplineMover::loop)
      .field("pingPong", &SplineMover::pingPong)
      .call("Pause", &SplineMover::Pause)
      .call("Resume", &SplineMover::Resume);
}

FARM_REGISTER_TYPE(SplineMover);

}  // namespace platform
