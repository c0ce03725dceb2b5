#pragma once
// The window's hints for a player new to a level: one line at a time, above
// the subtitle, telling the level's next step in the terms of the device in
// use, with the keys read from the bindings ("Walk to the tractor: W A S D",
// "Follow the arrow", "Drive over the field to plough it"). A line goes when
// its step is done. Each level has them the first time it is played (the
// levels that had them are kept in the player's settings file), and the
// settings screen's "Hints" row turns them off. Only drawn: the game reads
// nothing of them, and they read the game's next goal without writing it.

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "app/window/goal_marker.h"
#include "game/level/game_manager.h"
#include "game/route/next_goal.h"
#include "platform/input/bindings.h"

namespace platform {
class Bindings;
class CanvasScaler;
class Engine;
class Settings;
class UserSettings;
}  // namespace platform

namespace farmapp::window {

inline constexpr const char* kHintsKey = "hints.enabled";
// The level indices (as text) whose first play had its hints.
inline constexpr const char* kHintedLevelsKey = "hints.levels_shown";

enum class HintStep { None, Walk, Drive, Follow, Field, Finish };
enum class HintDevice { Keyboard, Gamepad, Pointer };

// Follows the level's next goal from frame to frame and says which step it
// is: the walk to the vehicle, the first drive (until its first goal is
// passed), the arrow to follow, the field to work, the finish.
class HintSteps {
 public:
  HintStep Follow(const game::NextGoal& goal);

 private:
  bool first_drive_seen_ = false;
  bool first_drive_done_ = false;
  glm::vec3 first_drive_goal_{0.0f};
};

// The first key bound to the action, by its name; empty when it has none.
std::string BoundKeyName(const platform::Bindings& bindings, platform::Action action);

// The words of a step for the device in use; `vehicle` as the player calls
// it ("tractor"), `level` the level index (its field's work).
std::string HintText(HintStep step, HintDevice device, const platform::Bindings& bindings, std::string_view vehicle,
                     int level);

class HintLine {
 public:
  // `person_plays`: no autopilot, script or recording plays in the player's
  // place; only then are there hints, and levels marked as hinted in `user`.
  HintLine(platform::UserSettings& user, const platform::Settings& live, bool person_plays)
      : user_(user), live_(live), person_plays_(person_plays) {}

  // Each drawn frame, over the scene's UI: the line of the moment, if any,
  // and the box it took.
  std::optional<CanvasRect> Paint(platform::Engine& engine, const platform::CanvasScaler& scaler, HintDevice device);
  // The line Paint would draw now; empty for none.
  std::string LineNow(platform::Engine& engine, HintDevice device);

 private:
  // A level's first play starts: true when it is one, and it is marked so.
  bool FirstPlay(int level);

  platform::UserSettings& user_;
  const platform::Settings& live_;
  bool person_plays_;
  // The level play the steps follow: its director, which reads as gone once
  // its scene is unloaded (a restart or a reload is a new play).
  platform::Ref<game::GameManager> director_;
  bool hinting_ = false;            // this level play has hints
  HintSteps steps_;
};

}  // namespace farmapp::window
