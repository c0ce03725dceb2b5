#pragma once
// The mouse: its position in canvas units (through the same transform the
// painter draws the canvases with) and its left button, the game's pointer.
// SDL's copies of touches as mouse events are left to the touch device.

#include "app/window/input_device.h"
#include "app/window/recorded_input.h"

namespace farmapp::window {

class MouseInput : public InputDevice {
 public:
  explicit MouseInput(RecordedInput& input) : input_(input) {}
  bool Handle(const SDL_Event& e, const EventContext& context) override;

 private:
  void HandleButton(const SDL_MouseButtonEvent& e, const EventContext& context);

  RecordedInput& input_;
};

}  // namespace farmapp::window
