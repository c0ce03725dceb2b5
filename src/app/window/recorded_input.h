#pragma once
// The engine's input as the window's devices write it. Every write goes into
// platform::Input and, in the same call, into the input script's recording
// when the run keeps one (`play --record`), stamped with the frame that sees
// it: a device cannot change the game in a way its replay would not.

#include <array>

#include <glm/vec2.hpp>

#include "platform/input/input.h"
#include "platform/ui/input_script.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class RecordedInput {
 public:
  explicit RecordedInput(platform::Engine& engine) : engine_(engine) {}

  // For reads: the bindings, the keys held.
  platform::Input& input();

  void MoveMouse(glm::vec2 position);
  // Only the left button is the game's; the others only move the pointer.
  void SetMouseButton(int button, bool down, glm::vec2 position);
  void TouchDown(int finger, glm::vec2 position);
  void TouchMove(int finger, glm::vec2 position);
  void TouchUp(int finger);
  // A key going down (not a held key's repeat), then held or let go.
  void PressKey(platform::Key key);
  void HoldKey(platform::Key key, bool held);
  // A device's share of an action; set every time, noted when it changes
  // (a stick's every move sets all its actions again).
  void SetDeviceAction(platform::Action action, float amount);
  // The player's driving assists, as the settings have them now; each one
  // that changed is noted, so a replay drives with the same assists.
  void SetDriveAssists(const platform::DriveAssists& assists);

 private:
  void Note(platform::InputEvent event);

  platform::Engine& engine_;
  std::array<float, static_cast<size_t>(platform::Action::Count)> device_amounts_{};
};

}  // namespace farmapp::window
