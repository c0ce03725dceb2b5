#pragma once
// Kit components the game drives: the player's vehicles, animals and people
// on paths, spinning parts, the on-screen joystick and the walking character.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input/drive_axis.h"
#include "platform/physics/physics.h"

namespace platform {

class Camera;
class Input;

// Drives a vehicle body on raycast wheels from three inputs: throttle [0, 1]
// (negative reverses), brake [0, 1] and steer [-1, 1] (positive turns right).
// As on the phone, where there is no reverse pedal: the brake held while the
// vehicle stands (below half a metre a second) drives it backwards, at up to
// half its top speed; throttle while reversing brakes first, and letting go
// of both while reversing brakes it to a stop.
// Each frame it reads the drive axes (Throttle, Brake and Steer)
// (keyboard, on-screen drive buttons, scripts and the autopilot all feed
// those), unless `useInput` is off and a caller sets the inputs directly.
//
// It needs a Rigidbody on its own object (a mass of a tonne or two suits the
// default forces). Four wheels hang from the bottom corners of `halfExtents`
// around the body's origin; the front pair steers, the rear pair drives. The
// wheels see solid colliders only, so trigger pads never lift them. While its
// body is kinematic or frozen the vehicle neither drives nor steers; let go
// from a kinematic hold, or placed by its transform, it is first lifted until
// its wheels rest on the road, so a start point at road level is fine.
class VehicleController : public Component {
 public:
  VehicleController();
  ~VehicleController() override;
  float motorForce = 6000.0f;     // newtons at full throttle
  // Braking impulse per wheel for each 1/50 s of game time, in newton
  // seconds: 120 stops a 1.2 t tractor from 20 m/s in about 1.6 s.
  float brakeForce = 120.0f;
  float maxSteerAngle = 30.0f;    // degrees
  float maxSpeed = 20.0f;         // metres per second; half of it in reverse
  float wheelRadius = 0.5f;
  float suspensionRest = 0.4f;    // metres of suspension at rest
  glm::vec3 halfExtents{1.0f, 0.5f, 2.0f};  // wheel placement box around the body centre
  bool useInput = true;

  void SetInputs(float throttle, float brake, float steer);
  float throttle() const { return throttle_; }
  float brake() const { return brake_; }
  float steer() const { return steer_; }
  // Forward speed, metres per second (negative when reversing).
  float speed() const;
  // Wheels touching the ground (for tests: driving over trigger pads).
  int wheelsOnGround() const;

  void OnEnable() override;
  void OnDisable() override;
  // Reports a vehicle without a Rigidbody on its object, once.
  void Start() override;
  void Update() override;
  static void Describe(Fields<VehicleController>& f);

  struct Impl;

 private:
  float throttle_ = 0.0f;
  float brake_ = 0.0f;
  float steer_ = 0.0f;
  std::unique_ptr<Impl> impl_;
};

// Keeps its object behind and above a target, looking at it (driving camera).
class FollowCamera : public Component {
 public:
  Ref<Transform> target;
  glm::vec3 offset{0.0f, 4.0f, -8.0f};  // in the target's frame
  float smoothing = 8.0f;                // 1/seconds; 0 snaps
  void LateUpdate() override;
  static void Describe(Fields<FollowCamera>& f);
};

// Moves its object along a path of points at a constant speed, facing the
// way it goes. Pause() stops it where it is; disabling the component too.
class SplineMover : public Component {
 public:
  std::vector<Ref<Transform>> points;
  std::vector<glm::vec3> positions;  // used when `points` is empty
  float speed = 2.0f;
  bool loop = true;
  bool pingPong = false;

  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool paused() const { return paused_; }
  float distanceTravelled() const { return travelled_; }

  void Update() override;
  static void Describe(Fields<SplineMover>& f);

 private:
  glm::vec3 PointAt(size_t i) const;
  size_t PointCount() const;
  // Moves on to the next point; false when the path has ended.
  bool AdvancePoint(size_t count);
  bool paused_ = false;
  float travelled_ = 0.0f;
  size_t next_ = 0;
  int direction_ = 1;
};

// Spins its object about a local axis while enabled.
class RotateInPlace : public Component {
 public:
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  float degreesPerSecond = 360.0f;
  void Update() override;
  static void Describe(Fields<RotateInPlace>& f);
};

// A fixed on-screen joystick: dragging a pointer that pressed inside it gives
// a two-axis value, clamped to the unit circle at `radius` pixels; (0, 0) at
// rest. While no pointer holds it, the walk keys and a gamepad's left stick
// push it (full deflection for a key).
class FixedJoystick : public Component {
 public:
  float radius = 80.0f;
  float deadZone = 0.0f;
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  glm::vec2 Direction() const { return value_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void Update() override;
  void OnDisable() override;
  static void Describe(Fields<FixedJoystick>& f);

 private:
  glm::vec2 Centre() const;
  void Track(glm::vec2 pointer);
  void FollowWalkActions(const Input& input);
  void Release();
  glm::vec2 value_{0.0f};
  bool held_ = false;
  int pointer_id_ = -1;
};

// Walks a character (a capsule with a rigid body) from two move inputs, along
// the camera's ground-plane right (horizontal) and forward (vertical) axes,
// turning it to face the way it walks. The inputs are set every frame.
class ThirdPersonController : public Component {
 public:
  float horizontalInput = 0.0f;
  float verticalInput = 0.0f;
  float walkSpeed = 4.0f;  // metres per second at full input
  float turnSpeed = 720.0f;
  Ref<Camera> viewCamera;   // the main camera when empty
  void Update() override;
  static void Describe(Fields<ThirdPersonController>& f);

 private:
  Ref<Rigidbody> body_;
  bool looked_for_body_ = false;
};

// An on-screen drive control: while held it adds `value` to a drive axis
// (named "Throttle", "Brake" or "Steer" in a scene file). The keys bound to the matching action
// (throttle, brake, steer left for a negative steer, steer right) hold it
// too, and a gamepad's trigger or stick holds it part way.
class DriveButton : public Component {
 public:
  DriveAxis axis = DriveAxis::Throttle;
  float value = 1.0f;
  bool pressed() const { return held_; }
  // How far it holds its axis this frame, by a pointer on it or by its
  // action from any device, for drawing it lit.
  float heldAmount() const { return amount_; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void Update() override;
  void OnDisable() override {
    held_ = false;
    amount_ = 0.0f;
  }
  static void Describe(Fields<DriveButton>& f);

 private:
  bool held_ = false;
  float amount_ = 0.0f;
};

}  // namespace platform
