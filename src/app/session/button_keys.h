#pragma once
// The keys that work the game's own buttons: the pause key presses the
// level's "Pause" (or "Resume") button where it stands, and the menu keys
// move a focus over the buttons, except while the player is at the pedals,
// the joystick or the touch field.

namespace platform {
class Engine;
}

namespace farmapp {

// Made after the UI dispatch, so the keys see the pointers' effects first.
void InstallButtonKeys(platform::Engine& engine);

}  // namespace farmapp
