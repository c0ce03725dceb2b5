/*
 * Translates SDL events into the engine's input. Handle sorts an event by type and passes it to a
 * handler, which writes the input service and hands a matching event to Note for the recording.
 * Controllers stay open in pads_ from their added event to their removed event; a stick or trigger
 * event is stored in its pad, then the analogue actions are worked out again from all open pads.
 * Going to the background takes another path: it is queued on the input script and not written to
 * the input here.
 */
#include "app/window/input_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

using platform::Action;
using platform::InputEvent;
using platform::Key;

// SDL's axes run from -32768 to 32767, so dividing by this can land just past -1; HandleAxis
// clamps the result.
constexpr float kAxisFull = 32767.0f;

// The keys that have no run of consecutive scancodes for KeyForScancode to compute from. On false,
// key is left as it was. Android's back button arrives as AC_BACK and counts as Escape.
bool SpecialKey(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: key = Key::Escape; return true;
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_RETURN: key = Key::Return; return true;
    case SDL_SCANCODE_KP_ENTER: key = Key::KeypadEnter; return true;
    case SDL_SCANCODE_TAB: key = Key::Tab; return true;
    case SDL_SCANCODE_BACKSPACE: key = Key::Backspace; return true;
    case SDL_SCANCODE_LSHIFT: key = Key::LeftShift; return true;
    case SDL_SCANCODE_RSHIFT: key = Key::RightShift; return true;
    case SDL_SCANCODE_LCTRL: key = Key::LeftCtrl; return true;
    case SDL_SCANCODE_RCTRL: key = Key::RightCtrl; return true;
    case SDL_SCANCODE_LALT: key = Key::LeftAlt; return true;
    case SDL_SCANCODE_RALT: key = Key::RightAlt; return true;
    case SDL_SCANCODE_INSERT: key = Key::Insert; return true;
    case SDL_SCANCODE_DELETE: key = Key::Delete; return true;
    case SDL_SCANCODE_HOME: key = Key::Home; return true;
    case SDL_SCANCODE_END: key = Key::End; return true;
    case SDL_SCANCODE_PAGEUP: key = Key::PageUp; return true;
    case SDL_SCANCODE_PAGEDOWN: key = Key::PageDown; return true;
    case SDL_SCANCODE_MINUS: key = Key::Minus; return true;
    case SDL_SCANCODE_EQUALS: key = Key::Equals; return true;
    case SDL_SCANCODE_LEFTBRACKET: key = Key::LeftBracket; return true;
    case SDL_SCANCODE_RIGHTBRACKET: key = Key::RightBracket; return true;
    case SDL_SCANCODE_BACKSLASH: key = Key::Backslash; return true;
    case SDL_SCANCODE_SEMICOLON: key = Key::Semicolon; return true;
    case SDL_SCANCODE_APOSTROPHE: key = Key::Apostrophe; return true;
    case SDL_SCANCODE_GRAVE: key = Key::Grave; return true;
    case SDL_SCANCODE_COMMA: key = Key::Comma; return true;
    case SDL_SCANCODE_PERIOD: key = Key::Period; return true;
    case SDL_SCANCODE_SLASH: key = Key::Slash; return true;
    default: return false;
  }
}

// A stick's travel past the dead zone, rescaled so the edge of the dead zone
// is rest and the rim is still full deflection.
glm::vec2 BeyondDeadZone(glm::vec2 v, float dead_zone) {
  // Worked on the length, so the direction is kept. With a dead zone of 0.2 a stick at (0.6, 0)
  // gives (0.6 - 0.2) / 0.8 = 0.5, and a corner at (1, 1), length 1.41, is cut to length 1. The
  // dead zone has to be below 1, and a zero length returns before the division.
  const float length = glm::length(v);
  if (length <= dead_zone || length <= 0.0f) return glm::vec2(0.0f);
  const float travel = std::min((length - dead_zone) / (1.0f - dead_zone), 1.0f);
  return v / length * travel;
}

float BeyondDeadZone(float v, float dead_zone) {
  return v <= dead_zone ? 0.0f : std::min((v - dead_zone) / (1.0f - dead_zone), 1.0f);
}

}  // namespace

// Letters, digits and function keys are consecutive in SDL's scancodes, so their names are
// computed and looked up with KeyFromName; the rest goes to SpecialKey. Use key only when this
// returns true.
bool KeyForScancode(SDL_Scancode code, Key& key) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return platform::KeyFromName(std::string(1, static_cast<char>('A' + (code - SDL_SCANCODE_A))), key);
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
    // SDL_SCANCODE_0 lies nine places after SDL_SCANCODE_1, so 9 + 1 wraps to 0, while
    // SDL_SCANCODE_1 itself gives 0 + 1 = 1.
    const int digit = (code - SDL_SCANCODE_1 + 1) % 10;  // the row runs 1 .. 9, 0
    return platform::KeyFromName(std::to_string(digit), key);
  }
  // F13 and up are not next to F12 in SDL's numbering; they fall through to SpecialKey and are
  // refused there.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return platform::KeyFromName("F" + std::to_string(code - SDL_SCANCODE_F1 + 1), key);
  }
  return SpecialKey(code, key);
}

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

// The engine is held by reference and must outlive this layer. The callback may be empty; it is
// tested before it is called.
InputLayer::InputLayer(platform::Engine& engine, std::function<void()> toggle_full_screen)
    : engine_(engine), toggle_full_screen_(std::move(toggle_full_screen)) {}

// Closes the pads still plugged in, so the layer has to go before SDL's controller subsystem is
// shut down.
InputLayer::~InputLayer() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

// pointer_taken matters to mouse and touch only; keys and controllers go through whatever it says.
void InputLayer::Handle(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: HandlePointer(e, window_size, pointer_taken); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(e.key); break;
    case SDL_WINDOWEVENT: HandleWindow(e.window.event); break;
    // The same field means two things: for an added device it is a device index, for a removed one
    // the instance id that pads_ is keyed by.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: HandleAxis(e.caxis); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleButton(e.cbutton); break;
    default: break;
  }
}

// While the pointer is taken only new presses are dropped. Moves and releases still go in, so a
// button or finger that was down before the pointer was taken can be let go.
void InputLayer::HandlePointer(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken) {
  platform::Input& input = engine_.Service<platform::Input>();
  // Canvas units, through the same transform the painter draws the canvases with.
  const platform::CanvasScaler scaler(window_size);
  auto to_ref = [&](float x, float y) { return scaler.ToCanvas({x, y}); };
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches, marked with this id; letting them in would
      // count one finger twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a touch
      const glm::vec2 p = to_ref(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input.SetMousePosition(p);
      Note({.kind = InputEvent::Kind::MouseMove, .position = p});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Leaves before SetMousePosition, so a dropped press does not move the game's pointer
      // either.
      if (down && pointer_taken) break;
      // Left is 0, right is 1, and the middle and side buttons share 2.
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      const glm::vec2 p = to_ref(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.SetMousePosition(p);
      input.SetMouseButton(button, down);
      // Only the left button is the game's; the others only move the pointer.
      using Kind = InputEvent::Kind;
      Note({.kind = button != 0 ? Kind::MouseMove : down ? Kind::MouseDown : Kind::MouseUp, .position = p});
      break;
    }
    default: {
      const int id = static_cast<int>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window: 0.25 across a window 1280 wide is
      // 320, which then goes through the scaler like a mouse position.
      const glm::vec2 p = to_ref(e.tfinger.x * window_size.x, e.tfinger.y * window_size.y);
      if (e.type == SDL_FINGERUP) {
        input.TouchUp(id);
        Note({.kind = InputEvent::Kind::TouchUp, .id = id});
      } else if (e.type == SDL_FINGERDOWN) {
        if (pointer_taken) break;
        input.TouchDown(id, p);
        Note({.kind = InputEvent::Kind::TouchDown, .id = id, .position = p});
      } else {
        input.TouchMove(id, p);
        Note({.kind = InputEvent::Kind::TouchMove, .id = id, .position = p});
      }
      break;
    }
  }
}

// By scancode, so a keyboard whose layout puts another letter where W is
// still drives with that key. A held key's repeats are no new presses.
void InputLayer::HandleKey(const SDL_KeyboardEvent& e) {
  const bool down = e.type == SDL_KEYDOWN;
  const bool enter = e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  // Returns for the press, its repeats and the release alike, so Enter with either Alt key held
  // does not reach the engine or the recording.
  if (enter && (e.keysym.mod & KMOD_ALT)) {
    // Alt+Enter is the window's, not the game's confirm key.
    if (down && !e.repeat && toggle_full_screen_) toggle_full_screen_();
    return;
  }
  Key key;
  if (!KeyForScancode(e.keysym.scancode, key)) return;
  platform::Input& input = engine_.Service<platform::Input>();
  if (down && !e.repeat) {
    input.PressKey(key);
    Note({.kind = InputEvent::Kind::KeyPress, .key = key});
    // Unlike Alt+Enter, a bound full-screen key has already gone into the input and the recording
    // as an ordinary press.
    if (input.bindings().IsBound(Action::FullScreen, key) && toggle_full_screen_) toggle_full_screen_();
  }
  // Compared before SetKeyHeld below changes the held state. A repeat finds the key already held
  // and records nothing, while a fresh press records a KeyPress and then a KeyHold.
  if (input.GetKey(key) != down) Note({.kind = down ? InputEvent::Kind::KeyHold : InputEvent::Kind::KeyRelease, .key = key});
  input.SetKeyHeld(key, down);
}

// A minimised or unfocused window is the game going to the background: a
// level in play pauses as if its pause button were pressed (coming back
// leaves it paused, for the player to resume), and the ad networks hear of it.
void InputLayer::HandleWindow(Uint8 what) {
  const bool away = what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST;
  const bool back = what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED;
  // Minimising can bring both a minimised and a focus-lost event; in_background_ lets the first
  // through and drops the second, and likewise on the way back. Other window events are neither
  // away nor back and stop here.
  if (!(away && !in_background_) && !(back && in_background_)) return;
  in_background_ = away;
  // Played by the input script at the coming frame's start, as a replay of
  // this run plays it (and recorded there): a pause pressed between frames
  // would already stop that frame's clock, one pressed by the replay would not.
  engine_.Service<platform::InputScript>().PlayAtNextFrame(
      {.kind = InputEvent::Kind::AppState, .name = away ? "background" : "foreground"});
}

void InputLayer::OpenController(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  // Device indices shift as controllers come and go, so pads are kept by instance id, which axis,
  // button and removal events carry.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id)) {
    SDL_GameControllerClose(controller);  // already open: SDL counts opens
    return;
  }
  pads_[id].controller = controller;
}

void InputLayer::CloseController(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  // Erased before the actions are worked out again, so the sticks of the pad that left no longer
  // count; with no pads remaining they all come to zero.
  pads_.erase(it);
  PassPadActions();  // an unplugged pad lets go of everything it held
  // PassPadActions covers sticks and triggers only, so the button actions are released here. Keep
  // this list in step with the switch in HandleButton.
  for (Action a : {Action::Confirm, Action::Back, Action::Pause, Action::MenuUp, Action::MenuDown, Action::MenuLeft,
                   Action::MenuRight}) {
    SetPadAction(a, 0.0f);
  }
}

void InputLayer::HandleAxis(const SDL_ControllerAxisEvent& e) {
  auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  const float v = std::clamp(static_cast<float>(e.value) / kAxisFull, -1.0f, 1.0f);
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: pad.left.x = v; break;
    case SDL_CONTROLLER_AXIS_LEFTY: pad.left.y = -v; break;  // SDL's y runs down; up the stick is forward
    case SDL_CONTROLLER_AXIS_RIGHTX: pad.right.x = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: pad.right.y = -v; break;
    // Triggers rest at 0 and have no negative side, so anything below 0 is taken as rest.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.left_trigger = std::max(v, 0.0f); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.right_trigger = std::max(v, 0.0f); break;
    default: return;
  }
  PassPadActions();
}

// Works from all pads, not just the one that moved; otherwise a resting pad's small drift would
// zero what another pad is holding.
void InputLayer::PassPadActions() {
  const float dead_zone = engine_.Service<platform::Input>().bindings().deadZone();
  glm::vec2 walk{0.0f}, look{0.0f};
  float throttle = 0.0f, brake = 0.0f;
  // With two pads, the one pushed further counts.
  for (const auto& [id, pad] : pads_) {
    const glm::vec2 l = BeyondDeadZone(pad.left, dead_zone);
    const glm::vec2 r = BeyondDeadZone(pad.right, dead_zone);
    if (glm::length(l) > glm::length(walk)) walk = l;
    // Compared sideways only, since only look.x is used below; walk is compared by length because
    // both its halves are used and must come from the same pad.
    if (std::fabs(r.x) > std::fabs(look.x)) look = r;
    throttle = std::max(throttle, BeyondDeadZone(pad.right_trigger, dead_zone));
    brake = std::max(brake, BeyondDeadZone(pad.left_trigger, dead_zone));
  }
  // The left stick walks on foot and steers at the wheel.
  SetPadAction(Action::WalkRight, std::max(walk.x, 0.0f));
  // One signed axis becomes two shares, neither negative: walk.x of -0.5 gives WalkRight 0 and
  // WalkLeft 0.5. Setting both sides releases the old one when the stick crosses the centre.
  SetPadAction(Action::WalkLeft, std::max(-walk.x, 0.0f));
  SetPadAction(Action::WalkForward, std::max(walk.y, 0.0f));
  SetPadAction(Action::WalkBack, std::max(-walk.y, 0.0f));
  SetPadAction(Action::SteerRight, std::max(walk.x, 0.0f));
  SetPadAction(Action::SteerLeft, std::max(-walk.x, 0.0f));
  SetPadAction(Action::TurnRight, std::max(look.x, 0.0f));
  SetPadAction(Action::TurnLeft, std::max(-look.x, 0.0f));
  SetPadAction(Action::Throttle, throttle);
  SetPadAction(Action::Brake, brake);
}

// A button's state is not kept per pad: the latest press or release from an open pad decides the
// action.
void InputLayer::HandleButton(const SDL_ControllerButtonEvent& e) {
  if (!pads_.count(e.which)) return;
  Action action;
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_A: action = Action::Confirm; break;
    case SDL_CONTROLLER_BUTTON_B: action = Action::Back; break;
    case SDL_CONTROLLER_BUTTON_START: action = Action::Pause; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: action = Action::MenuUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: action = Action::MenuDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: action = Action::MenuLeft; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: action = Action::MenuRight; break;
    default: return;
  }
  SetPadAction(action, e.state == SDL_PRESSED ? 1.0f : 0.0f);
}

void InputLayer::SetPadAction(Action action, float amount) {
  engine_.Service<platform::Input>().SetDeviceAction(action, amount);
  // Amounts start at 0, so an action that has not been used yet records nothing when set to 0. The
  // array is indexed by the action, which must be below Action::Count.
  float& last = pad_amounts_[static_cast<size_t>(action)];
  if (last == amount) return;  // a stick's every move sets all its actions again
  last = amount;
  Note({.kind = InputEvent::Kind::DeviceAction, .name = platform::Bindings::ActionName(action), .value = amount});
}

// The recording is optional: without a script, or with one that keeps none, the event is dropped
// here. The handlers write live input themselves and do not depend on this.
void InputLayer::Note(InputEvent event) {
  if (auto* script = engine_.TryService<platform::InputScript>(); script && script->keeps_recording()) {
    script->Record(std::move(event));
  }
}

}  // namespace farmapp::window
