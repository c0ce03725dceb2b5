#include "game/controls/third_person_input.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/trig.h"

namespace trig = platform::trig;

namespace game {

void ThirdPersonInput::Start() { Control = sceneObject().GetComponent<platform::ThirdPersonController>(); }

void ThirdPersonInput::Update() {
  PassMoveInput();
  CameraAngle += TouchField->TouchDist.x * CameraAngleSpeed;
  PlaceCamera();
  AimCamera();
}

// The joystick's value goes over as it is: the controller does its own shaping.
void ThirdPersonInput::PassMoveInput() {
  const glm::vec2 stick = LeftJoystick->Direction();
  Control->horizontalInput = stick.x;
  Control->verticalInput = stick.y;
}

// The offset turned about world up by the heading: a positive heading takes
// +z towards +x.
void ThirdPersonInput::PlaceCamera() {
  const float a = glm::radians(CameraAngle);
  const glm::vec3 offset(kCameraOffset.z * trig::Sin(a), kCameraOffset.y, kCameraOffset.z * trig::Cos(a));
  tps->transform().SetPosition(transform().position() + offset);
}

// Aimed from where the scene's main camera stands now, which is the place just
// set when `tps` is the main camera.
void ThirdPersonInput::AimCamera() {
  platform::Camera* main = platform::Camera::Main();
  if (!main) throw platform::SceneDataError("no main camera to aim the third-person camera from");
  const glm::vec3 look = transform().position() + kAimAbove - main->transform().position();
  if (glm::dot(look, look) < 1e-12f) return;  // standing on the aim point: no direction to face
  const glm::vec3 forward = glm::normalize(look);
  // Looking straight up or down leaves world up no use as "up"; take +z then, as LookAt does.
  const glm::vec3 up = std::fabs(forward.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  tps->transform().SetRotation(glm::quatLookAtLH(forward, up));
}

void ThirdPersonInput::Describe(platform::Fields<ThirdPersonInput>& f) {
  f.field("LeftJoystick", &ThirdPersonInput::LeftJoystick)
      .field("Button", &ThirdPersonInput::Button)
      .field("TouchField", &ThirdPersonInput::TouchField)
      .field("tps", &ThirdPersonInput::tps);
}

FARM_REGISTER_TYPE(ThirdPersonInput);

}  // namespace game
