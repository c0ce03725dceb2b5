#pragma once
// Touch: each finger down, moved and lifted, by its id, in canvas units. A
// finger lifted always comes in, so one that went down on the window's own
// screens is not left held.

#include "app/window/input_device.h"
#include "app/window/recorded_input.h"

namespace farmapp::window {

class TouchInput : public InputDevice {
 public:
  explicit TouchInput(RecordedInput& input) : input_(input) {}
  bool Handle(const SDL_Event& e, const EventContext& context) override;

 private:
  RecordedInput& input_;
};

}  // namespace farmapp::window
