#pragma once
// Which device drives, as far as the HUD's look goes. On a machine with no
// touch screen, once keys or a gamepad drive or walk, the touch controls (the
// pedals, the joystick, the on-foot button) have no use but to cover the
// view: the window draws them as small faint icons in their places. A mouse
// press or a touch on one of them brings them back, as does a touch screen
// appearing. Only the drawing changes: the controls keep their places and
// take presses there as before, so the game never learns of it.

#include <SDL.h>

#include <glm/vec2.hpp>

#include "app/window/hint_line.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace farmapp::window {

class HudDevice {
 public:
  // Whether the machine has a touch screen, asked of SDL as the window opens.
  static bool HasTouchScreen();
  explicit HudDevice(bool touch_screen) : touch_screen_(touch_screen) {}

  // An event the game is to hear (not one the window's own screens took).
  // `window_size` in the drawable's pixels, as the painter draws.
  void See(const SDL_Event& e, platform::Engine& engine, glm::vec2 window_size);
  bool compactControls() const { return compact_ && !touch_screen_; }
  // The device the player used last, for the hints' words: the keyboard
  // until another is used (a gamepad from when one is plugged in, the
  // pointer from a touch or a press on a touch control), or the pointer on a
  // touch screen.
  HintDevice device() const { return device_; }

 private:
  bool DrivesOrWalks(const SDL_Event& e, platform::Engine& engine) const;
  void FollowDevice(const SDL_Event& e, platform::Engine& engine, glm::vec2 window_size);
  static bool OnATouchControl(platform::Engine& engine, glm::vec2 window_size, glm::vec2 window_point);

  bool touch_screen_;
  bool compact_ = false;
  HintDevice device_ = touch_screen_ ? HintDevice::Pointer : HintDevice::Keyboard;
};

// Whether the object is one of the touch controls the compact look shrinks.
bool IsTouchControl(const platform::SceneObject& object);

}  // namespace farmapp::window
