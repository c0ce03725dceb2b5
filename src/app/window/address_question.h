#pragma once
// The window's question before a web address leaves the game: "Open
// https://... in your browser?" with "Open" and "Cancel", over the game,
// until the player answers. The address is shown whole, so one from a scene
// or a settings file someone sent is seen before anything opens it.
//
// Only a run the player plays themselves asks (and only with the browser
// allowed): a replay, the autopilot and an input script press buttons that
// are not the player's, and their addresses are only logged, never opened.

#include <SDL.h>

#include <string>

#include "app/window/run_mode.h"

namespace platform {
class App;
}

namespace farmapp::window {

// Where the dialog and its buttons lie, in window pixels: centred, of a
// fixed size, so a test's click can find its buttons.
struct AddressQuestionLayout {
  static constexpr float kWidth = 640.0f;
  static constexpr float kHeight = 150.0f;
  static constexpr float kButtonWidth = 140.0f;
  static constexpr float kButtonHeight = 44.0f;
  static constexpr float kButtonTop = 88.0f;  // from the dialog's top
  static constexpr float kOpenLeft = 170.0f;  // from the dialog's left
  static constexpr float kCancelLeft = 330.0f;
};

class AddressQuestion : public RunMode {
 public:
  // Each game's App asks here when `player_plays` and `open_browser`, and
  // opens nothing otherwise.
  AddressQuestion(bool player_plays, bool open_browser) : opens_(player_plays && open_browser) {}

  void StartGame(platform::Engine& engine) override;
  // Return opens, Escape cancels; while asking, the keys are the dialog's.
  bool TakeEvent(const SDL_Event& event) override;
  void Paint(float width, float height) override;
  void EndGame(platform::Engine&) override;

  // The address waiting for an answer; empty when none is.
  const std::string& asking() const { return asking_; }
  // The player's answer: yes opens the address in the system's browser.
  void Answer(bool open);

 private:
  bool opens_;
  platform::App* app_ = nullptr;  // the game's, while it lives
  std::string asking_;
};

}  // namespace farmapp::window
