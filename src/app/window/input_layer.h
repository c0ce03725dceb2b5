#pragma once
// The window's input layer: SDL's events into the engine's input, in canvas
// units with the origin at the bottom left, through one device each (the
// keyboard, the mouse, touch, game controllers: see input_device.h), every
// write recorded beside it when the run keeps a recording (recorded_input.h).
//
// The window losing its focus is the layer's own: it pauses a level as its
// pause button would and tells the ad networks the game went to the
// background, handed to the input script for the coming frame's start,
// where a replay plays it too (the runner gives the script its ad networks'
// listener; the run's end the runner notes).

#include <SDL.h>

#include <array>
#include <functional>

#include <glm/vec2.hpp>

#include "app/window/gamepad_input.h"
#include "app/window/input_device.h"
#include "app/window/keyboard_input.h"
#include "app/window/mouse_input.h"
#include "app/window/recorded_input.h"
#include "app/window/touch_input.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

// Desktop full screen (the screen's own mode, so nothing flickers); the
// view and the UI follow the window's new size on the next frame.
void SetFullScreen(SDL_Window* window, bool on);
void ToggleFullScreen(SDL_Window* window);
bool IsFullScreen(SDL_Window* window);

class InputLayer {
 public:
  // `toggle_full_screen` is called for F11 (the bound full-screen keys) and Alt+Enter.
  InputLayer(platform::Engine& engine, std::function<void()> toggle_full_screen);
  InputLayer(const InputLayer&) = delete;
  InputLayer& operator=(const InputLayer&) = delete;

  // `pointer_taken`: the window's own screens hold the pointer. A press on
  // the ad screen goes in as any other; the UI hands it to the ad screen.
  void Handle(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken);
  int controllersOpen() const { return gamepad_.controllersOpen(); }
  void Rumble(const RumblePulse& pulse, float intensity) { gamepad_.Rumble(pulse, intensity); }
  // Between frames: the driving assists the player's settings hold now.
  void SetDriveAssists(const platform::DriveAssists& assists) { recorded_.SetDriveAssists(assists); }
  // An action held or let go by one of the window's own buttons, recorded as a device's.
  void HoldAction(platform::Action action, bool held) { recorded_.SetDeviceAction(action, held ? 1.0f : 0.0f); }

 private:
  void HandleWindow(Uint8 what);

  platform::Engine& engine_;
  RecordedInput recorded_;
  KeyboardInput keyboard_;
  MouseInput mouse_;
  TouchInput touch_;
  GamepadInput gamepad_;
  // Asked in turn; the first whose event it is takes it.
  std::array<InputDevice*, 4> devices_{&keyboard_, &mouse_, &touch_, &gamepad_};
  bool in_background_ = false;
};

}  // namespace farmapp::window
