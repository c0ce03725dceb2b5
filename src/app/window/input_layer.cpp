#include "app/window/input_layer.h"

#include "platform/engine.h"
#include "platform/ui/input_script.h"

namespace farmapp::window {

// SDL_WINDOW_FULLSCREEN_DESKTOP is made of two bits, one of them shared with
// SDL_WINDOW_FULLSCREEN. Comparing with the whole mask keeps a window in exclusive full screen
// from counting as desktop full screen.
bool IsFullScreen(SDL_Window* window) {
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SetFullScreen(SDL_Window* window, bool on) {
  if (window) SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// With a null window nothing happens: IsFullScreen gives false and SetFullScreen returns without a
// call.
void ToggleFullScreen(SDL_Window* window) { SetFullScreen(window, !IsFullScreen(window)); }

InputLayer::InputLayer(platform::Engine& engine, std::function<void()> toggle_full_screen)
    : engine_(engine),
      recorded_(engine),
      keyboard_(recorded_, std::move(toggle_full_screen)),
      mouse_(recorded_),
      touch_(recorded_),
      gamepad_(recorded_) {}

void InputLayer::Handle(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken) {
  if (e.type == SDL_WINDOWEVENT) {
    HandleWindow(e.window.event);
    return;
  }
  const EventContext context{window_size, pointer_taken};
  for (InputDevice* device : devices_) {
    if (device->Handle(e, context)) return;
  }
}

// A minimised or unfocused window is the game going to the background: a
// level in play pauses as if its pause button were pressed (coming back
// leaves it paused, for the player to resume), and the ad networks hear of it.
void InputLayer::HandleWindow(Uint8 what) {
  const bool away = what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST;
  const bool back = what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED;
  if (!(away && !in_background_) && !(back && in_background_)) return;
  in_background_ = away;
  // Played by the input script at the coming frame's start, as a replay of
  // this run plays it (and recorded there): a pause pressed between frames
  // would already stop that frame's clock, one pressed by the replay would not.
  engine_.Service<platform::InputScript>().PlayAtNextFrame(
      {.kind = platform::InputEvent::Kind::AppState, .name = away ? "background" : "foreground"});
}

}  // namespace farmapp::window
