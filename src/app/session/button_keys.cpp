/*
 * Registers by name, in the engine's UINavigation service, which controls the keys work; each call
 * replaces the earlier lists.
 */
#include "app/session/button_keys.h"

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp {

void InstallButtonKeys(platform::Engine& engine) {
  auto& nav = engine.Service<platform::UINavigation>();
  nav.pauseButtons = {"Pause", "Resume"};
  nav.backButtons = {"Back"};
  nav.heldControls = {"DriveButton", "FixedJoystick", "FixedTouchField"};
}

}  // namespace farmapp
