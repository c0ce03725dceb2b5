#pragma once
// The keyboard: keys by their place on the keyboard, so a layout that puts
// another letter where W is still drives with that key. A held key's repeats
// are no new presses. F11 (the bound full-screen keys) and Alt+Enter are the
// window's: they toggle full screen, and Alt+Enter confirms nothing.

#include <functional>

#include "app/window/input_device.h"
#include "app/window/recorded_input.h"
#include "platform/input/input_keys.h"

namespace farmapp::window {

// The engine's key at a keyboard place, if it has one.
bool KeyForScancode(SDL_Scancode code, platform::Key& key);

class KeyboardInput : public InputDevice {
 public:
  KeyboardInput(RecordedInput& input, std::function<void()> toggle_full_screen)
      : input_(input), toggle_full_screen_(std::move(toggle_full_screen)) {}
  bool Handle(const SDL_Event& e, const EventContext& context) override;

 private:
  void HandleKey(const SDL_KeyboardEvent& e);
  void ToggleFullScreen();

  RecordedInput& input_;
  std::function<void()> toggle_full_screen_;
};

}  // namespace farmapp::window
