#pragma once
// One kind of device the window reads (the keyboard, the mouse, touch, game
// controllers): it takes the SDL events that are its own and writes what they
// mean through the RecordedInput it was given. The input layer hands every
// event to its devices in turn; a new device is one more of these.

#include <SDL.h>

#include <glm/vec2.hpp>

namespace farmapp::window {

// What a device may need to know of the window as an event comes in.
struct EventContext {
  glm::vec2 window_size{0.0f};
  // The window's own screens hold the pointer: a press there is not the game's.
  // A press on the ad screen goes in as any other; the UI hands it to the ad screen.
  bool pointer_taken = false;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // False for an event that is not this device's, so the next may take it.
  virtual bool Handle(const SDL_Event& e, const EventContext& context) = 0;
};

}  // namespace farmapp::window
