#include "app/animation/poses.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/animation/walk_animation.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace farmapp::window {

// The game's clip is only a clock, so the window tips the crop over about
// its base while it plays and leaves it lying until the crop is removed.
glm::mat4 FallPose(const platform::SceneObject& object) {
  const auto* fall = object.GetComponent<platform::Animation>();
  if (!fall || fall->clip != "CropFall" || (!fall->isPlaying() && fall->time() <= 0.0f)) return glm::mat4(1.0f);
  const float done = fall->length > 0.0f ? std::min(1.0f, fall->time() / fall->length) : 1.0f;
  // Eased in, as a stalk gathers speed as it falls.
  return trig::Rotate(glm::mat4(1.0f), glm::radians(85.0f * done * done), glm::vec3(1.0f, 0.0f, 0.0f));
}

BodyPose PoseBody(WalkAnimation& walk, const platform::SceneObject& object, const glm::mat4& pose, glm::vec3 size,
                  float stride, float bob) {
  BodyPose body{pose, 0.0f};
  const auto* animator = object.GetComponent<platform::Animator>();
  if (animator && animator->GetBool("Death")) {
    // Knocked over: on its side about its feet, resting on the ground.
    body.base = glm::translate(body.base, glm::vec3(0.0f, size.x * 0.5f, 0.0f));
    body.base = trig::Rotate(body.base, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    return body;
  }
  const Gait gait = walk.Step(object, object.transform().position(), stride);
  body.base = glm::translate(body.base, glm::vec3(0.0f, bob * gait.amount * std::abs(trig::Sin(gait.phase)), 0.0f));
  body.swing = gait.amount * trig::Sin(gait.phase);
  return body;
}

glm::mat4 MovePart(const glm::mat4& place, const PartMotion& part, const ObjectMotion& motion) {
  glm::mat4 moved = place;
  switch (part.role) {
    case PartRole::Fixed: break;
    case PartRole::Limb:
      moved = trig::Rotate(moved, glm::radians(part.swing * motion.swing), glm::vec3(1.0f, 0.0f, 0.0f));
      break;
    case PartRole::SteeredWheel: {
      // Wheels behind the middle steer the other way (a harvester's).
      const float sign = part.behind_middle ? -1.0f : 1.0f;
      moved = trig::Rotate(moved, glm::radians(sign * motion.steer), glm::vec3(0.0f, 1.0f, 0.0f));
      [[fallthrough]];
    }
    case PartRole::Wheel: {
      const float radius = std::max(part.radius * motion.height, 0.05f);
      moved = trig::Rotate(moved, std::fmod(motion.rolled / radius, 6.2831853f), glm::vec3(1.0f, 0.0f, 0.0f));
      break;
    }
  }
  return moved;
}

float SteerDegrees(const platform::SceneObject& object) {
  const auto* vehicle = object.GetComponent<platform::VehicleController>();
  return vehicle ? vehicle->steer() * vehicle->maxSteerAngle : 0.0f;
}

}  // namespace farmapp::window
