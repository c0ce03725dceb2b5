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

  // The slots a settings screen rebinds: the first key is the primary, the
  // second the secondary (an action may hold more, as the file gives them).
  static constexpr size_t kPrimary = 0;
  static constexpr size_t kSecondary = 1;
  // The other actions that hold `key` and are needed at the same moment as
  // `action` (both while driving, both on foot, or both in the menus): a
  // key shared by such two would do both. A key shared across those (W
  // drives and walks) is by design and no clash.
  std::vector<Action> Clashes(Action action, Key key) const;
  // Puts `key` into `slot` of `action` (a slot past its keys is added). A key
  // the action holds in another slot moves: that slot takes the old key.
  void BindAt(Action action, size_t slot, Key key);
  // Binds as BindAt, and each clashing action takes the key the slot held in
  // place of `key` (or only lets go of it when the slot held none). Nothing
  // changes, and it returns false, when an action would be left with no key.
  bool BindSwapping(Action action, size_t slot, Key key);
  // What a settings screen asks before a swap: "P is also Pause / resume: swap?".
  static std::string ClashQuestion(Key key, std::span<const Action> clashes);
  // Drops every key but the primary.
  void ClearSecondary(Action action);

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
