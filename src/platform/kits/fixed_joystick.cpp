#include <algorithm>

#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/ui/ui.h"

namespace platform {

glm::vec2 FixedJoystick::Centre() const {
  const UIRect* rect = sceneObject().GetComponent<UIRect>();
  if (!rect)
    throw SceneDataError("FixedJoystick on \"" + sceneObject().Path() + "\" needs a UIRect for its place on screen");
  const glm::vec4 r = rect->ScreenRect();
  return {r.x + 0.5f * r.z, r.y + 0.5f * r.w};
}

void FixedJoystick::Track(glm::vec2 pointer) {
  const float reach = std::max(radius, 1e-3f);
  glm::vec2 v = (pointer - Centre()) / reach;
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  if (length < deadZone) v = glm::vec2(0.0f);
  value_ = v;
}

void FixedJoystick::Release() {
  held_ = false;
  value_ = glm::vec2(0.0f);
}

void FixedJoystick::OnPointerDown(const PointerEvent& event) {
  // The first pointer to press holds the stick until it lifts.
  if (held_) return;
  Track(event.position);
  held_ = true;
  pointer_id_ = event.pointerId;
}

void FixedJoystick::OnPointerUp(const PointerEvent& event) {
  if (held_ && event.pointerId == pointer_id_) Release();
}

// Not held by a pointer, the stick follows the walk keys (or a gamepad's
// stick), pushed as far as they go.
void FixedJoystick::FollowWalkActions(const Input& input) {
  glm::vec2 v{input.ActionAmount(Action::WalkRight) - input.ActionAmount(Action::WalkLeft),
              input.ActionAmount(Action::WalkForward) - input.ActionAmount(Action::WalkBack)};
  const float length = glm::length(v);
  if (length > 1.0f) v /= length;
  value_ = v;
}

void FixedJoystick::Update() {
  const Input& input = engine().Service<Input>();
  if (!held_) {
    FollowWalkActions(input);
    return;
  }
  // The mouse is pointer -1; a finger is found by its id among the touches.
  if (pointer_id_ < 0) {
    Track(input.mousePosition());
    return;
  }
  for (const Touch& t : input.touches()) {
    if (t.fingerId == pointer_id_) {
      Track(t.position);
      return;
    }
  }
  Release();  // the finger lifted without a pointer-up reaching the stick
}

void FixedJoystick::OnDisable() { Release(); }

void FixedJoystick::Describe(Fields<FixedJoystick>& f) {
  f.field("radius", &FixedJoystick::radius).field("deadZone", &FixedJoystick::deadZone);
}

FARM_REGISTER_TYPE(FixedJoystick);

}  // namespace platform
