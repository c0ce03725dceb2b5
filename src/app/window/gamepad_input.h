#pragma once
// Game controllers, opened and closed as they are plugged. The sticks and
// triggers past the dead zone are shares of the drive, walk and camera-turn
// actions (with two pads, the one pushed further counts); the face, start and
// pad buttons are the menu's actions. An unplugged pad lets go of everything.

#include <map>

#include <glm/vec2.hpp>

#include "app/window/input_device.h"
#include "app/window/recorded_input.h"
#include "app/window/rumble_cues.h"

namespace farmapp::window {

class GamepadInput : public InputDevice {
 public:
  explicit GamepadInput(RecordedInput& input) : input_(input) {}
  ~GamepadInput() override;
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  bool Handle(const SDL_Event& e, const EventContext& context) override;
  int controllersOpen() const { return static_cast<int>(pads_.size()); }
  // Every open controller that has motors plays the pulse, scaled by
  // `intensity` in [0, 1]; at 0 none is asked to.
  void Rumble(const RumblePulse& pulse, float intensity);

 private:
  // One game controller's sticks and triggers, each in [-1, 1] (triggers [0, 1]).
  struct Pad {
    SDL_GameController* controller = nullptr;
    glm::vec2 left{0.0f}, right{0.0f};
    float left_trigger = 0.0f, right_trigger = 0.0f;
  };

  void Open(int device_index);
  void Close(SDL_JoystickID id);
  void HandleAxis(const SDL_ControllerAxisEvent& e);
  void HandleButton(const SDL_ControllerButtonEvent& e);
  // The sticks and triggers of every open controller into the actions.
  void PassPadActions();

  RecordedInput& input_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace farmapp::window
