#pragma once
// The window's input layer: SDL's device events into the engine's input, in
// reference-screen pixels with the origin at the bottom left. Mouse, touch
// and keys (by their place on the keyboard), game controllers (hot-plugged),
// and the window's own keys: F11 or Alt+Enter for full screen. The window
// losing its focus pauses a level as its pause button would and tells the ad
// networks the game went to the background: handed to the input script for
// the coming frame's start, where a replay plays it too (the runner gives the
// script its ad networks' listener).
//
// Everything it writes into the engine's input it also notes in the input
// script's recording, stamped with the frame that sees it (kept only when the
// run asked for one, `play --record`), so that playing the recording gives
// the same run: the pointer, keys, a pad's share of each action, and the game
// leaving the screen and coming back (the run's end the runner notes).

#include <SDL.h>

#include <array>
#include <functional>
#include <map>

#include <glm/vec2.hpp>

#include "platform/input/input.h"
#include "platform/ui/input_script.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

// Desktop full screen (the screen's own mode, so nothing flickers); the
// view and the UI follow the window's new size on the next frame.
void SetFullScreen(SDL_Window* window, bool on);
void ToggleFullScreen(SDL_Window* window);
bool IsFullScreen(SDL_Window* window);

// The engine's key at a keyboard place, if it has one.
bool KeyForScancode(SDL_Scancode code, platform::Key& key);

class InputLayer {
 public:
  // `toggle_full_screen` is called for F11 (the bound full-screen keys) and Alt+Enter.
  InputLayer(platform::Engine& engine, std::function<void()> toggle_full_screen);
  ~InputLayer();
  InputLayer(const InputLayer&) = delete;
  InputLayer& operator=(const InputLayer&) = delete;

  // `pointer_taken`: the window's own screens hold the pointer. A press on
  // the ad screen goes in as any other; the UI hands it to the ad screen.
  void Handle(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken);
  int controllersOpen() const { return static_cast<int>(pads_.size()); }

 private:
  // One game controller's sticks and triggers, each in [-1, 1] (triggers [0, 1]).
  struct Pad {
    SDL_GameController* controller = nullptr;
    glm::vec2 left{0.0f}, right{0.0f};
    float left_trigger = 0.0f, right_trigger = 0.0f;
  };

  void HandlePointer(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken);
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleWindow(Uint8 what);
  void OpenController(int device_index);
  void CloseController(SDL_JoystickID id);
  void HandleAxis(const SDL_ControllerAxisEvent& axis);
  void HandleButton(const SDL_ControllerButtonEvent& button);
  // The sticks and triggers of every open controller into the actions.
  void PassPadActions();
  // A pad's share of an action, noted when it changes.
  void SetPadAction(platform::Action action, float amount);
  void Note(platform::InputEvent event);

  platform::Engine& engine_;
  std::function<void()> toggle_full_screen_;
  std::map<SDL_JoystickID, Pad> pads_;
  bool in_background_ = false;
  std::array<float, static_cast<size_t>(platform::Action::Count)> pad_amounts_{};
};

}  // namespace farmapp::window
