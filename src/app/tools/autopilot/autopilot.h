#pragma once
// The autopilot: a player that plays the game through the same inputs a
// person uses. At the start of every frame it looks at the scene (which
// panel shows, where the arrow points, where the vehicle, the tiles and the
// roads are) and writes only inputs: taps on buttons where they show (and
// only when nothing covers them), a finger on the joystick, the drive keys.
// It never moves an object, activates one or calls a game operation itself.
//
// It is an engine system added after the input script and before the UI
// dispatch, so the touches it writes are dispatched in the frame they are
// written in, and what it records replays at the very same point of a frame.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/tools/autopilot/key_tap.h"
#include "platform/engine.h"
#include "platform/ui/input_script.h"

namespace platform {
class Input;
class UISystem;
class Transform;
class VehicleController;
class FixedJoystick;
}  // namespace platform

namespace farmapp {

struct AutopilotPlan {
  // The levels to play, in order; picked in the menu as a person would.
  std::vector<int> levels;
  bool skip_cutscenes = false;
};

class Autopilot : public platform::EngineSystem {
 public:
  Autopilot(platform::Engine& engine, AutopilotPlan plan);
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void BeginFrame() override;

  // A level of the plan could not be started (locked, or its button missing).
  bool gave_up() const { return gave_up_; }
  const std::string& gave_up_reason() const { return gave_up_reason_; }
  // The level the autopilot is playing or heading for; -1 when the plan is done.
  int current_level() const;

 private:
  void InMenu();
  void InCutScene();
  void InLevel();
  void StartLevelCache();
  void Walk(const glm::vec3& target);
  void ReleaseJoystick();
  void Drive(const glm::vec3& target, float cruise);
  // Where to drive for the route's target now: the junction the leg turns
  // at until it is reached, then the target.
  glm::vec3 ThroughTheJunction(const glm::vec3& target);
  void Sweep();
  bool NextSweepTarget(glm::vec3& out);
  bool LaneHasLiveTiles(size_t lane) const;
  // The drive controls as a player has them: the bound keys, each held or
  // not. A wish in [0, 1] (steer in [-1, 1]) is met on average by tapping
  // the key (KeyTap); the brake held at a standstill backs.
  enum class DriveKey : size_t { Throttle, Brake, Left, Right };
  void SetDrive(float throttle, float brake, float steer);
  void ReleaseDrive();
  void Back(float steer);
  void SwingOut(float speed);
  void HoldKey(DriveKey which, bool held);
  // Taps the button at `path` (or of that name) where it shows on screen,
  // at most once per `kPressGap`, and only when it is the topmost thing
  // there: a covered button is not pressed. False when nothing was tapped.
  bool Press(const std::string& path);
  platform::SceneObject* FindOnScreen(const std::string& path) const;
  // Where to tap the object, when a tap there would reach it.
  bool Tappable(platform::SceneObject& object, glm::vec2& at) const;
  void TapAt(glm::vec2 at);
  // Writes down an input event for the recording.
  void Note(platform::InputEvent event);
  bool PressReady() const;
  void GiveUp(std::string reason);

  platform::Engine& engine_;
  AutopilotPlan plan_;
  size_t next_level_ = 0;  // index into plan_.levels
  bool level_outcome_seen_ = false;
  bool press_next_ = false;
  bool gave_up_ = false;
  std::string gave_up_reason_;
  double last_press_time_ = -1e9;
  double last_press_real_ = -1e9;
  std::string scene_;
  int64_t scene_frame_ = 0;  // frames since the scene loaded

  // ---- per level, found once when the gameplay scene opens ----
  bool level_cached_ = false;
  platform::Ref<platform::SceneObject> vehicle_;
  platform::VehicleController* car_ = nullptr;
  platform::Ref<platform::FixedJoystick> joystick_;
  glm::vec2 joystick_centre_{0.0f};
  float joystick_radius_ = 80.0f;
  bool finger_down_ = false;
  glm::vec2 finger_at_{0.0f};
  // Field tiles of the level's field, in lane order (serpentine rows).
  // One row of tiles across the field (one z), in x order.
  // Tiles stay where the scene put them, so their x is read once.
  struct LaneTile {
    platform::Ref<platform::SceneObject> tile;
    float x = 0.0f;
  };
  struct Lane {
    float z = 0.0f;
    std::vector<LaneTile> tiles;
  };
  std::vector<Lane> lanes_;
  std::vector<size_t> lane_order_;  // lanes taken four apart, so each turn has room
  size_t lane_cursor_ = 0;          // into lane_order_
  float lane_direction_ = 1.0f;     // +1 east along x, -1 west
  bool lane_direction_chosen_ = false;
  bool has_field_ = false;
  // Stuck detection: where the vehicle was when last checked.
  glm::vec3 progress_at_{0.0f};
  double progress_time_ = 0.0;
  // The route's target the vehicle drives for, and the junction it turns at
  // on the way there: a checkpoint before a turn stands short of its
  // junction, so a driver carries on along the road and turns in the
  // junction rather than cutting across the grass.
  glm::vec3 leg_target_{0.0f};
  std::optional<glm::vec3> leg_corner_;
  // A manoeuvre under way: swinging out before a tight turn, or backing off.
  double manoeuvre_until_ = -1.0;
  bool swinging_ = false;
  float manoeuvre_steer_ = 0.0f;
  // The drive keys held, and the taps that meet each wish.
  std::array<bool, 4> held_{};
  KeyTap throttle_tap_, brake_tap_, steer_tap_;
  bool steer_right_ = false;
};

}  // namespace farmapp
