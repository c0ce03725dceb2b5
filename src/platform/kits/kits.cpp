/*
 * Gives the kit components bodies that keep their scene fields and type registration but do no
 * work per frame: the update, enable and pointer methods are empty, and the vehicle's queries
 * return fixed zeros. What still acts is storing vehicle inputs and reading a path's points. The
 * same members have working definitions in the per-component sources of this folder, and a program
 * may define each just once, so it can link one set or the other.
 */
#include "platform/kits/kits.h"

#include "platform/render/render.h"

namespace platform {

// Empty, but it must be a complete type before the destructor below, where unique_ptr<Impl>
// deletes its object.
struct VehicleController::Impl {};
VehicleController::~VehicleController() = default;
// Kept exactly as passed, with no clamping, so throttle() after SetInputs(2, 0, 0) returns 2.
void VehicleController::SetInputs(float throttle, float brake, float steer) {
  throttle_ = throttle;
  brake_ = brake;
  steer_ = steer;
}
float VehicleController::speed() const { return 0.0f; }
int VehicleController::wheelsOnGround() const { return 0; }
void VehicleController::OnEnable() {}
void VehicleController::OnDisable() {}
void VehicleController::Update() {}
void VehicleController::Describe(Fields<VehicleController>& f) {
  f.field("motorForce", &VehicleController::motorForce)
      .field("brakeForce", &VehicleController::brakeForce)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("wheelRadius", &VehicleController::wheelRadius)
      .field("suspensionRest", &VehicleController::suspensionRest)
      .field("halfExtents", &VehicleController::halfExtents)
      .field("useInput", &VehicleController::useInput);
}

void FollowCamera::LateUpdate() {}
void FollowCamera::Describe(Fields<FollowCamera>& f) {
  f.field("target", &FollowCamera::target).field("offset", &FollowCamera::offset).field("smoothing", &FollowCamera::smoothing);
}

// Reads `positions` alone; at() throws std::out_of_range for an index at or past its size.
glm::vec3 SplineMover::PointAt(size_t i) const { return positions.at(i); }
// Any entry in `points` takes precedence: two points and five positions count as 2.
size_t SplineMover::PointCount() const { return points.empty() ? positions.size() : points.size(); }
void SplineMover::Update() {}
void SplineMover::Describe(Fields<SplineMover>& f) {
  f.field("points", &SplineMover::points)
      .field("positions", &SplineMover::positions)
      .field("speed", &SplineMover::speed)
      .field("loop", &SplineMover::loop)
      .field("pingPong", &SplineMover::pingPong)
      .call("Pause", &SplineMover::Pause)
      .call("Resume", &SplineMover::Resume);
}

void RotateInPlace::Update() {}
void RotateInPlace::Describe(Fields<RotateInPlace>& f) {
  f.field("axis", &RotateInPlace::axis).field("degreesPerSecond", &RotateInPlace::degreesPerSecond);
}

// Nothing here writes value_, so Direction() stays at the (0, 0) it starts with.
void FixedJoystick::OnPointerDown(const PointerEvent&) {}
void FixedJoystick::OnPointerUp(const PointerEvent&) {}
void FixedJoystick::Update() {}
void FixedJoystick::OnDisable() {}
glm::vec2 FixedJoystick::Centre() const { return glm::vec2(0.0f); }
void FixedJoystick::Describe(Fields<FixedJoystick>& f) {
  f.field("radius", &FixedJoystick::radius).field("deadZone", &FixedJoystick::deadZone);
}

void ThirdPersonController::Update() {}
void ThirdPersonController::Describe(Fields<ThirdPersonController>& f) {
  f.field("horizontalInput", &ThirdPersonController::horizontalInput)
      .field("verticalInput", &ThirdPersonController::verticalInput)
      .field("walkSpeed", &ThirdPersonController::walkSpeed)
      .field("turnSpeed", &ThirdPersonController::turnSpeed)
      .field("viewCamera", &ThirdPersonController::viewCamera);
}

// held_ is not set here, so pressed() stays false.
void DriveButton::OnPointerDown(const PointerEvent&) {}
void DriveButton::OnPointerUp(const PointerEvent&) {}
void DriveButton::Update() {}
void DriveButton::Describe(Fields<DriveButton>& f) {
  f.field("axis", &DriveButton::axis).field("value", &DriveButton::value);
}

FARM_REGISTER_TYPE(VehicleController);
FARM_REGISTER_TYPE(FollowCamera);
FARM_REGISTER_TYPE(SplineMover);
FARM_REGISTER_TYPE(RotateInPlace);
FARM_REGISTER_TYPE(FixedJoystick);
FARM_REGISTER_TYPE(ThirdPersonController);
FARM_REGISTER_TYPE(DriveButton);

}  // namespace platform
