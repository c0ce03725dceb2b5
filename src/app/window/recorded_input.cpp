/*
 * Passes each input on to the engine's input service and notes it as an event for the input
 * script, so that a recording holds what the game was given. Held keys, device amounts and drive
 * assists are noted only when they change; the other inputs are noted at every call.
 */
#include "app/window/recorded_input.h"

#include <utility>

#include "platform/engine.h"

namespace farmapp::window {

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

platform::Input& RecordedInput::input() { return engine_.Service<platform::Input>(); }

void RecordedInput::MoveMouse(glm::vec2 position) {
  input().SetMousePosition(position);
  Note({.kind = Kind::MouseMove, .position = position});
}

void RecordedInput::SetMouseButton(int button, bool down, glm::vec2 position) {
  input().SetMousePosition(position);
  input().SetMouseButton(button, down);
  // Only button 0 has press and release events here. Another button reaches the input service but
  // is noted as a plain move to its position.
  Note({.kind = button != 0 ? Kind::MouseMove : down ? Kind::MouseDown : Kind::MouseUp, .position = position});
}

void RecordedInput::TouchDown(int finger, glm::vec2 position) {
  input().TouchDown(finger, position);
  Note({.kind = Kind::TouchDown, .id = finger, .position = position});
}

void RecordedInput::TouchMove(int finger, glm::vec2 position) {
  input().TouchMove(finger, position);
  Note({.kind = Kind::TouchMove, .id = finger, .position = position});
}

void RecordedInput::TouchUp(int finger) {
  input().TouchUp(finger);
  Note({.kind = Kind::TouchUp, .id = finger});
}

void RecordedInput::PressKey(platform::Key key) {
  input().PressKey(key);
  Note({.kind = Kind::KeyPress, .key = key});
}

void RecordedInput::HoldKey(platform::Key key, bool held) {
  // Compared before the new state is set, as afterwards the old one could no longer be told.
  if (input().GetKey(key) != held) Note({.kind = held ? Kind::KeyHold : Kind::KeyRelease, .key = key});
  input().SetKeyHeld(key, held);
}

void RecordedInput::SetDeviceAction(platform::Action action, float amount) {
  input().SetDeviceAction(action, amount);
  // The input service gets the amount at every call; this last value only keeps repeats out of the
  // recording.
  float& last = device_amounts_[static_cast<size_t>(action)];
  if (last == amount) return;
  last = amount;
  Note({.kind = Kind::DeviceAction, .name = platform::Bindings::ActionName(action), .value = amount});
}

void RecordedInput::SetDriveAssists(const platform::DriveAssists& assists) {
  // A copy from before the change, so each field can still be compared below; changing both notes
  // two events.
  const platform::DriveAssists now = input().driveAssists();
  if (now == assists) return;
  input().SetDriveAssists(assists);
  if (now.hold_free != assists.hold_free) {
    Note({.kind = Kind::Assist,
          .name = platform::DriveAssists::kHoldFreeName,
          .value = assists.hold_free ? 1.0f : 0.0f});
  }
  if (now.steering != assists.steering) {
    Note({.kind = Kind::Assist, .name = platform::DriveAssists::kSteeringName, .value = assists.steering});
  }
}

void RecordedInput::Note(InputEvent event) {
  // Without a script that keeps a recording the event is dropped, while the input itself still
  // counts.
  if (auto* script = engine_.TryService<platform::InputScript>(); script && script->keeps_recording()) {
    script->Record(std::move(event));
  }
}

}  // namespace farmapp::window
