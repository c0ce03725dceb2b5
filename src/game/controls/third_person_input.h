#pragma once
// On the on-foot character: hands the joystick to the character controller
// and keeps the third-person camera behind and above the character, at a
// heading that horizontal drags on the touch field turn.

#include <glm/glm.hpp>

#include "game/controls/fixed_button.h"
#include "game/controls/fixed_touch_field.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace game {

class ThirdPersonInput : public platform::Component {
 public:
  // Where the camera sits from the character at heading 0 (behind it along
  // +z, above it), and the point above the character it looks at.
  static constexpr glm::vec3 kCameraOffset{0.0f, 3.0f, 4.0f};
  static constexpr glm::vec3 kAimAbove{0.0f, 2.0f, 0.0f};

  platform::Ref<platform::FixedJoystick> LeftJoystick;
  platform::Ref<FixedButton> Button;  // kept for the scene; nothing reads it
  platform::Ref<FixedTouchField> TouchField;
  platform::Ref<platform::Camera> tps;

  float cameraAngle() const { return CameraAngle; }

  void Start() override;
  void Update() override;
  static void Describe(platform::Fields<ThirdPersonInput>& f);

 protected:
  platform::Ref<platform::ThirdPersonController> Control;
  // Heading about world up, degrees; never wrapped, the placement is periodic in it.
  float CameraAngle = 0.0f;
  float CameraAngleSpeed = 0.2f;  // degrees per pixel of horizontal drag

 private:
  void PassMoveInput();
  void PlaceCamera();
  void AimCamera();
};

}  // namespace game
