#include "app/animation/walk_animation.h"

#include <algorithm>
#include <cmath>

namespace farmapp::window {

namespace {

constexpr float kTwoPi = 6.2831853f;
// Slower than this over the ground is standing (a figure turning on the spot).
constexpr float kWalkingSpeed = 0.3f;
// Farther than this in one frame is a jump (a scene load, a reset), not a step.
constexpr float kLongestStep = 3.0f;
// How fast the legs come to rest or start swinging, in full swings a second.
constexpr float kEaseRate = 4.0f;

}  // namespace

void WalkAnimation::BeginFrame(double game_time) {
  ++frame_;
  dt_ = static_cast<float>(std::clamp(game_time - time_, 0.0, 1.0));
  time_ = game_time;
}

Gait WalkAnimation::Step(const platform::SceneObject& object, glm::vec3 position, float stride) {
  auto [it, first_sight] = walkers_.try_emplace(&object);
  Walker& walker = it->second;
  // A figure seen again after a gap starts from where it is now.
  if (first_sight || walker.seen != frame_ - 1) walker.last = position;
  walker.seen = frame_;
  const glm::vec2 moved(position.x - walker.last.x, position.z - walker.last.z);
  walker.last = position;
  const float distance = glm::length(moved);
  if (distance > kLongestStep) return walker.gait;

  Gait& gait = walker.gait;
  // The legs keep pace with the ground covered, whatever the frame rate.
  gait.phase = std::fmod(gait.phase + distance / stride * kTwoPi, kTwoPi);
  const bool walking = dt_ > 0.0f && distance / dt_ > kWalkingSpeed;
  const float target = walking ? 1.0f : 0.0f;
  const float ease = std::min(1.0f, kEaseRate * dt_);
  gait.amount += (target - gait.amount) * ease;
  return gait;
}

void WalkAnimation::EndFrame() {
  for (auto it = walkers_.begin(); it != walkers_.end();) {
    it = it->second.seen == frame_ ? std::next(it) : walkers_.erase(it);
  }
}

}  // namespace farmapp::window
