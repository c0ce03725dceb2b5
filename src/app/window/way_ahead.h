#pragma once
// The way ahead, announced in words as a driver is guided: the next turn the
// way to the goal takes along the roads ("Turn right in 60 m", "Turn left"),
// "Straight on" where it crosses a road without turning, and what to do on
// arriving at a check post or a pick-up ("Stop at the gate"). A slow player
// who reads it before the crossroads turns the right way the first time.
//
// It reads the minimap's roads and the game's next goal, and the route's
// checkpoints past it, so a turn just past a checkpoint is announced before
// the checkpoint is reached. Only drawn: the game reads nothing of it.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/goal_marker.h"
#include "app/window/hint_line.h"
#include "app/window/minimap.h"
#include "platform/core/ref.h"

namespace platform {
class CanvasScaler;
class Engine;
class SceneObject;
class Settings;
class UserSettings;
}  // namespace platform

namespace game {
class GameManager;
}

namespace farmapp::window {

enum class WayCue {
  None,
  StraightOn,  // nothing to do for a good while
  Crossing,    // straight on where another road meets the way
  TurnLeft,
  TurnRight,
  TurnAround,   // the way lies behind the vehicle
  GateAhead,    // a check post's gate on the way
  AtGate,       // held at the gate while the officer checks
  PickUpAhead,  // the goal is a pick-up, close by
  FinishAhead,  // the goal is the finish, close by
  Through,      // the goal is a checkpoint at hand: drive through it
  ThroughThenLeft,
  ThroughThenRight,
  Stuck,  // the vehicle stands though driven, or lies tipped
  // Off the road, the road lies one way and the goal the other: onto the road first.
  LeftOntoTheRoad,
  RightOntoTheRoad,
};

struct WayAhead {
  WayCue cue = WayCue::None;
  float metres = 0.0f;  // from the vehicle, along the way
};

// What stands on the way besides its turns.
struct WayStops {
  std::vector<glm::vec2> gates;  // check posts' gates of the level in play
  std::vector<RoadJoin> joins;   // where roads meet
  game::GoalKind goal = game::GoalKind::None;
  glm::vec2 goal_at{0.0f};  // where the goal stands (x, z)
};

// The way from `from` along the roads through each of `goals` in turn.
std::vector<glm::vec2> WayThrough(const RoadNetwork& roads, glm::vec2 from, const std::vector<glm::vec2>& goals);

// The next thing to do on `way` (the player's place first, then along the
// roads to the goal and past it) for a vehicle facing `heading` (x, z).
WayAhead ReadWay(const std::vector<glm::vec2>& way, glm::vec2 heading, const WayStops& stops);

// The line for a cue: "Turn right in 60 m", "Straight on", "Stop at the gate".
std::string WayAheadText(const WayAhead& ahead);

// The line for a stuck vehicle, in the terms of the device in use, with the
// keys read from the bindings ("Stuck? S backs up, R puts you back on the road").
std::string StuckText(HintDevice device, const platform::Bindings& bindings);

// Keeps the line steady while the vehicle swings about: a new cue shows
// once it has been read for a moment and the one shown has been up long
// enough to be read, unless the goal itself changed (a checkpoint passed),
// when the new cue shows at once. A cue that only counts its metres down
// follows at once.
class CueSteadier {
 public:
  static constexpr double kSettle = 1.0;   // seconds a new reading must last
  static constexpr double kSettleTurnAround = 2.0;  // and one asking to turn about
  static constexpr double kShowFor = 3.0;  // seconds a shown cue stays at least

  WayAhead Steady(const WayAhead& read, glm::vec2 goal, double now);

 private:
  WayAhead shown_;
  glm::vec2 goal_{0.0f};
  double shown_since_ = -1e9;
  WayCue candidate_ = WayCue::None;
  double candidate_since_ = 0.0;
};

class WayAheadLine {
 public:
  // `person_plays`: as for the hints, whose settings row turns it off too.
  WayAheadLine(const platform::UserSettings& user, const platform::Settings& live, bool person_plays)
      : user_(user), live_(live), person_plays_(person_plays) {}

  // The cue of the moment while the vehicle is driven toward a checkpoint
  // at the controls (none on foot, on the field, behind a panel).
  WayAhead Now(platform::Engine& engine, const RoadNetwork& roads);
  // Paints it above `below` (the hint line's box, if any), clear of the
  // HUD's controls; returns the box it took.
  std::optional<CanvasRect> Paint(platform::Engine& engine, const platform::CanvasScaler& scaler,
                                  const RoadNetwork& roads, const std::optional<CanvasRect>& below,
                                  HintDevice device = HintDevice::Keyboard);
  // While the vehicle is stuck, a button over the line that does what the
  // recover key does, for a player with no keys (touch, the mouse); true in
  // the frame it is pressed. Painted after Paint, in the same frame.
  bool PaintRecoverButton(platform::Engine& engine, const platform::CanvasScaler& scaler);

 private:
  void ReadGates(platform::Engine& engine);
  // Whether the vehicle has stood while driven (or lain tipped) long enough to be stuck.
  bool StuckNow(platform::Engine& engine, const platform::SceneObject& vehicle);
  // The cue as read this frame, before it is steadied.
  WayAhead Read(platform::Engine& engine, const RoadNetwork& roads);

  const platform::UserSettings& user_;
  const platform::Settings& live_;
  bool person_plays_;
  int scene_loads_seen_ = -1;
  std::vector<platform::Ref<platform::SceneObject>> gates_;
  // The gate that held the vehicle for its check in this level play: once
  // it lets the vehicle go, it is behind the player, not a stop to come.
  platform::Ref<platform::SceneObject> checked_gate_;
  platform::Ref<game::GameManager> director_;
  CueSteadier steadier_;
  // Game seconds the vehicle has stood while driven, and the time last read.
  double stuck_for_ = 0.0;
  WayCue painted_ = WayCue::None;  // the cue Paint drew last, and where
  CanvasRect painted_box_{0.0f};
  double last_read_ = 0.0;
};

// Where a line box of the given size is drawn: centred, its bottom at
// `bottom` or higher, clear of every rectangle of `keep_clear` (raised past
// what it meets), and no higher than `highest` of the canvas's height (the
// road ahead is above).
std::optional<CanvasRect> PlaceLineBox(glm::vec2 canvas, glm::vec2 size, float bottom,
                                       const std::vector<CanvasRect>& keep_clear, float highest = 0.5f);

}  // namespace farmapp::window
