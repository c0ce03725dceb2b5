/*
 * Turns SDL mouse events into canvas positions and button states for the recorded input; Handle
 * sorts them by type and passes presses and releases to HandleButton.
 */
#include "app/window/mouse_input.h"

#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

glm::vec2 ToCanvas(int x, int y, const EventContext& context) {
  return platform::CanvasScaler(context.window_size).ToCanvas({static_cast<float>(x), static_cast<float>(y)});
}

int ButtonIndex(Uint8 button) { return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : 2; }

}  // namespace

bool MouseInput::Handle(const SDL_Event& e, const EventContext& context) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // A touch's copy is dropped yet still answered with true, as handled.
      if (e.motion.which != SDL_TOUCH_MOUSEID) input_.MoveMouse(ToCanvas(e.motion.x, e.motion.y, context));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID) HandleButton(e.button, context);
      return true;
    default: return false;
  }
}

void MouseInput::HandleButton(const SDL_MouseButtonEvent& e, const EventContext& context) {
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // Only a press is held back; a release still goes through, so a button pressed earlier does not
  // stay down.
  if (down && context.pointer_taken) return;
  input_.SetMouseButton(ButtonIndex(e.button), down, ToCanvas(e.x, e.y, context));
}

}  // namespace farmapp::window
