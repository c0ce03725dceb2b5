#pragma once
// When a game controller rumbles: a collision reaction coming on screen and
// a field's work being finished, seen from the game's state as the HUD reads
// it (the game itself knows nothing of controllers). Each is a pulse once,
// as it starts; the player's intensity (0 is off) scales it.

#include <SDL.h>

#include <optional>

namespace farmapp::window {

inline constexpr const char* kRumbleKey = "gamepad.rumble";
inline constexpr double kDefaultRumble = 0.7;

// A pulse of the two motors, each in [0, 1] at full intensity.
struct RumblePulse {
  float low = 0.0f;   // the heavy motor: a knock
  float high = 0.0f;  // the light motor: a buzz
  Uint32 milliseconds = 0;
};

inline constexpr RumblePulse kCollisionPulse{1.0f, 0.6f, 350};
inline constexpr RumblePulse kFieldDonePulse{0.4f, 1.0f, 600};

class RumbleCues {
 public:
  // After each frame, from the level's director if there is one.
  std::optional<RumblePulse> Watch();
  // The same from what shows: a reaction panel, the field's finished bar.
  std::optional<RumblePulse> Watch(bool reaction_showing, bool field_finished);

 private:
  bool reaction_was_showing_ = false;
  bool field_was_finished_ = false;
};

}  // namespace farmapp::window
