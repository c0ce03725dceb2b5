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
#include <vector>

#include <glm/glm.hpp>

#include "app/window/run_mode.h"

namespace platform {
class App;
}

namespace farmapp::window {

// Where the dialog, its text and its buttons lie. Measures are in window
// units (a page's CSS pixels), so a finger meets buttons of 44 x 44 of them
// on a screen of any pixel density; each is placed in the window's pixels.
struct AddressQuestionLayout {
  static constexpr float kWidth = 640.0f;  // at most; less on a narrower window
  static constexpr float kMargin = 16.0f;  // kept between the dialog and the window's edge
  static constexpr float kPadding = 16.0f;
  static constexpr float kButtonWidth = 140.0f;  // at least; wider for a longer label
  static constexpr float kButtonHeight = 44.0f;
  static constexpr float kButtonGap = 20.0f;
  static constexpr float kButtonTop = 88.0f;  // at least, from the dialog's top
  static constexpr float kBottom = 18.0f;     // below the buttons
  static constexpr float kFontSize = 26.0f;   // at text size 100 %
  static constexpr float kLineHeight = 1.2f;  // in font sizes

  // In window pixels, origin at the top left: x, y, width, height.
  glm::vec4 dialog{0.0f};
  glm::vec4 open{0.0f};
  glm::vec4 cancel{0.0f};
  glm::vec2 text_at{0.0f};         // the question's first line's top left
  float font_size = 0.0f;          // pixels
  float line_height = 0.0f;        // pixels
  std::vector<std::string> lines;  // the question, wrapped to the dialog's width
};

// The question and its buttons' labels (as shown) laid out in a window
// `window` pixels big with `pixels_per_unit` pixels a window unit, at the
// player's text size `text_scale` (1 = 100 %).
AddressQuestionLayout LayOutAddressQuestion(const std::string& question, const std::string& open_label,
                                            const std::string& cancel_label, glm::vec2 window, float pixels_per_unit,
                                            float text_scale);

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
