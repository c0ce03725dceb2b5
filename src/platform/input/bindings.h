#pragma once
// What each key does: one table of the player's actions and the keys bound
// to them, with defaults, read from and written to the settings file as
// `controls.<action>` lists of key names:
//   {"controls": {"throttle": ["W", "Up"], "dead_zone": 0.25}}
// The keys reach the game through the on-screen controls they stand for
// (the drive buttons, the joystick, the touch field, the pause button), so
// a key does nothing while its control is not on screen.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_keys.h"

namespace platform {

class Settings;

enum class Action {
  Throttle,
  Brake,  // held at a standstill, reverses
  SteerLeft,
  SteerRight,
  WalkForward,
  WalkBack,
  WalkLeft,
  WalkRight,
  TurnLeft,  // the camera, on foot
  TurnRight,
  Pause,  // presses the level's pause button, or its resume button
  Back,   // the phone's back key
  Confirm,
  MenuUp,
  MenuDown,
  MenuLeft,
  MenuRight,
  FocusNext,  // with Shift held, the previous
  FullScreen,
  Recover,  // puts a stuck vehicle back on the road at its last checkpoint
  Count
};

class Bindings {
 public:
  static constexpr float kDefaultDeadZone = 0.2f;
  static constexpr float kMostDeadZone = 0.9f;
  static constexpr const char* kDeadZoneKey = "controls.dead_zone";

  Bindings();

  // Every action, in the order a settings screen lists them.
  static std::span<const Action> AllActions();
  // The name in the settings file ("steer_left") and a label for a screen ("Steer left").
  static const char* ActionName(Action action);
  static const char* Label(Action action);
  static std::string SettingsKey(Action action);  // "controls.steer_left"
  static bool ActionFromName(std::string_view name, Action& out);
  static const std::vector<Key>& DefaultKeys(Action action);

  const std::vector<Key>& keys(Action action) const { return keys_[Index(action)]; }
  bool IsBound(Action action, Key key) const;
  void SetKeys(Action action, std::vector<Key> keys) { keys_[Index(action)] = std::move(keys); }
  void ResetToDefaults();

  // Of a gamepad stick's travel, the share near the centre that counts as
  // rest, so a worn stick does not creep the character along.
  float deadZone() const { return dead_zone_; }
  void SetDeadZone(float share);

  // Takes every `controls.*` value the settings hold. A value that is not
  // key names (a number, a list of numbers), an empty list, a name that is
  // no key, a key that is no action, or a dead zone outside [0, 0.9] is one
  // warning naming the file and the key, and that value keeps what it had.
  void Load(const Settings& settings);
  // Writes every action's keys and the dead zone as `controls.*` values.
  void Save(Settings& settings) const;

 private:
  static size_t Index(Action action) { return static_cast<size_t>(action); }
  void LoadAction(const Settings& settings, Action action);
  static void ReportUnknownActions(const Settings& settings);
  std::array<std::vector<Key>, static_cast<size_t>(Action::Count)> keys_;
  float dead_zone_ = kDefaultDeadZone;
};

}  // namespace platform
