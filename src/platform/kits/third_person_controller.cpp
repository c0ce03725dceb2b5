/*
 * Turns two move inputs into a ground-plane velocity relative to the camera, then swings the
 * object towards that direction. Update drives a Rigidbody when the object has one and otherwise
 * moves the transform itself; a kinematic body leaves both position and heading alone.
 */
#include <cmath>

#include "platform/core/trig.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace platform {

namespace {

// A direction flattened onto the ground, or `fallback` when it points straight up or down.
glm::vec3 OnGround(glm::vec3 v, const glm::vec3& fallback) {
  v.y = 0.0f;
  const float length = glm::length(v);
  return length < 1e-5f ? fallback : v / length;
}

// Brings an angle into [-180, 180) so a turn takes the short way: 350 gives 530, then 170, then
// -10. fmod keeps the sign of its input, hence the added 360 for negatives.
float WrapDegrees180(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d - 180.0f;
}

}  // namespace

void ThirdPersonController::Update() {
  // One lookup only, even if it finds nothing, so a Rigidbody added later is not picked up.
  if (!looked_for_body_) {
    body_ = Ref<Rigidbody>(sceneObject().GetComponent<Rigidbody>());
    looked_for_body_ = true;
  }
  Rigidbody* rb = body_.TryGet();
  // Held still by a cutscene step or the handover to driving.
  if (rb && rb->isKinematic()) return;

  glm::vec3 right(1, 0, 0), ahead(0, 0, 1);
  const Camera* camera = viewCamera ? viewCamera.TryGet() : Camera::Main();
  if (camera) {
    right = OnGround(camera->transform().right(), right);
    ahead = OnGround(camera->transform().forward(), glm::cross(right, glm::vec3(0, 1, 0)));
  }
  glm::vec2 input(horizontalInput, verticalInput);
  // A diagonal (1, 1) would walk about 1.41 times too fast; shorter inputs keep their length for
  // slower walking.
  if (glm::length(input) > 1.0f) input = glm::normalize(input);
  const glm::vec3 walk = (right * input.x + ahead * input.y) * walkSpeed;
  const float dt = engine().time().deltaTime;

  if (rb) {
    // Gravity keeps the vertical part; the inputs set the rest.
    rb->SetVelocity({walk.x, rb->velocity().y, walk.z});
  } else {
    transform().Translate(walk * dt, Space::World);
  }

  if (glm::length(walk) < 1e-4f) return;
  const float heading = transform().eulerAngles().y;
  const float wanted = glm::degrees(trig::Atan2(walk.x, walk.z));
  const float step = turnSpeed * dt;
  // At 720 degrees per second and a 0.02 s frame, step is 14.4 degrees; a smaller remaining turn
  // is made exactly, without overshoot.
  const float turn = glm::clamp(WrapDegrees180(wanted - heading), -step, step);
  const glm::quat upright = trig::AngleAxis(glm::radians(heading + turn), glm::vec3(0, 1, 0));
  if (rb) {
    rb->MoveRotation(upright);
  } else {
    transform().SetRotation(upright);
  }
}

void ThirdPersonController::Describe(Fields<ThirdPersonController>& f) {
  f.field("horizontalInput", &ThirdPersonController::horizontalInput)
      .field("verticalInput", &ThirdPersonController::verticalInput)
      .field("walkSpeed", &ThirdPersonController::walkSpeed)
      .field("turnSpeed", &ThirdPersonController::turnSpeed)
      .field("viewCamera", &ThirdPersonController::viewCamera);
}

FARM_REGISTER_TYPE(ThirdPersonController);

}  // namespace platform
