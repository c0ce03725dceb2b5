#pragma once
// Driving assists a player may turn on. They change how the drive controls
// are made, never what a vehicle or a level does with them:
//  - Hold-free driving: a tap of the throttle drives on until the next tap
//    (or a tap of the brake); the brake tapped twice at a standstill
//    reverses until it is tapped again. Holding works as it always does.
//  - Steering sensitivity: the steering share scaled (50 % to 150 %), so a
//    stick reaches full lock sooner, or a key turns less far.
// Both off (the defaults), the controls pass through untouched. A replay
// meets the same assists at the same frames: the recording names them.

namespace platform {

struct DriveAssists {
  static constexpr float kLeastSteering = 0.5f;
  static constexpr float kMostSteering = 1.5f;
  bool hold_free = false;
  float steering = 1.0f;  // a factor on the steering share

  // Names in input scripts and recordings: {"assist": "hold_free", "value": 1}.
  static constexpr const char* kHoldFreeName = "hold_free";
  static constexpr const char* kSteeringName = "steering";
  // Sets the assist `name` to `value`; false (and nothing set) for a name
  // that is none, or a steering factor outside its range.
  bool SetByName(const char* name, float value);
  static bool IsName(const char* name);

  friend bool operator==(const DriveAssists&, const DriveAssists&) = default;
};

// The three drive controls of one frame, as the vehicle takes them.
struct DriveControls {
  float throttle = 0.0f;  // [-1, 1]
  float brake = 0.0f;     // [0, 1]
  float steer = 0.0f;     // [-1, 1], negative to the left

  friend bool operator==(const DriveControls&, const DriveControls&) = default;
};

// The pedals that were pressed for the frame the controls stand for, held
// or not: a key tapped between two frames is down and up again before any
// control sees it held.
struct DriveTaps {
  bool throttle = false;
  bool brake = false;
};

class DriveAssist {
 public:
  // Two brake taps this close (seconds) reverse, when the first was made at
  // a standstill: the first tap's own brake backs the vehicle a little, so
  // the second may no longer find it quite still.
  static constexpr double kDoubleTapGap = 0.4;
  // A control pressed at least this far is pressed (a key or a button is 1;
  // a trigger may be anywhere between).
  static constexpr float kPressed = 0.5f;

  // Turning hold-free driving off lets go of what it held.
  void Set(const DriveAssists& assists);
  const DriveAssists& assists() const { return assists_; }

  // One frame of driving: `made` the controls as the player makes them,
  // `taps` the pedals pressed for them, `standstill` whether the vehicle
  // stands, `now` the unscaled time in seconds. Returns what the vehicle gets.
  DriveControls Step(const DriveControls& made, DriveTaps taps, bool standstill, double now);
  // Forgets what hold-free driving held and which controls were down: a
  // vehicle that was not driven for a while (a new level, on foot) starts
  // again from nothing held.
  void LetGo();

 private:
  void PressThrottle(float amount);
  void PressBrake(bool standstill, double now);

  DriveAssists assists_;
  bool throttle_down_ = false;
  bool brake_down_ = false;
  bool cruising_ = false;   // the throttle tapped on
  float cruise_ = 0.0f;     // how far it was pressed
  bool reversing_ = false;  // the brake tapped twice at a standstill
  // A tap that ended cruising or reversing counts for nothing while it is
  // held, so the vehicle stops as the player asked.
  bool throttle_swallowed_ = false;
  bool brake_swallowed_ = false;
  bool last_brake_tap_stood_ = false;
  double last_brake_tap_ = -1e9;
};

}  // namespace platform
