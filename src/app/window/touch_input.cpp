/*
 * Turns SDL finger events into touch calls on the shared RecordedInput, scaling each position to
 * window pixels and then to canvas units; other events return false.
 */
#include "app/window/touch_input.h"

#include "platform/ui/ui.h"

namespace farmapp::window {

bool TouchInput::Handle(const SDL_Event& e, const EventContext& context) {
  if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return false;
  const int id = static_cast<int>(e.tfinger.fingerId);
  // SDL gives a finger's place as a share of the window.
  const glm::vec2 pixels{e.tfinger.x * context.window_size.x, e.tfinger.y * context.window_size.y};
  const glm::vec2 p = platform::CanvasScaler(context.window_size).ToCanvas(pixels);
  if (e.type == SDL_FINGERUP) {
    input_.TouchUp(id);
  } else if (e.type == SDL_FINGERDOWN) {
    // Only a new touch is refused while the pointer is taken; moves and lifts still pass.
    if (!context.pointer_taken) input_.TouchDown(id, p);
  } else {
    input_.TouchMove(id, p);
  }
  return true;
}

}  // namespace farmapp::window
