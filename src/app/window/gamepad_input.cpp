/*
 * Turns SDL game controller events into action strengths and sends rumble back to the pads. Handle
 * opens and closes pads and routes their events: axis values are stored per pad and PassPadActions
 * then works out the stick and trigger actions from all pads together, while a button goes
 * straight to its action as 1 or 0. The shared state is the pad map, keyed by joystick instance
 * id; axis and button events from an id not in it are dropped.
 */
#include "app/window/gamepad_input.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace farmapp::window {

namespace {

using platform::Action;

// SDL axes run from -32768 to 32767, so the lowest value divides to just under -1; HandleAxis
// clamps it.
constexpr float kAxisFull = 32767.0f;

// A stick's travel past the dead zone, rescaled so the edge of the dead zone
// is rest and the rim is still full deflection.
glm::vec2 BeyondDeadZone(glm::vec2 v, float dead_zone) {
  const float length = glm::length(v);
  // The second test keeps the division by length below from meeting zero when the dead zone is 0.
  if (length <= dead_zone || length <= 0.0f) return glm::vec2(0.0f);
  // With a dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5. A diagonal push can be longer
  // than 1, hence the cap.
  const float travel = std::min((length - dead_zone) / (1.0f - dead_zone), 1.0f);
  return v / length * travel;
}

// For triggers, which HandleAxis keeps at 0 or above, so no sign needs preserving.
float BeyondDeadZone(float v, float dead_zone) {
  return v <= dead_zone ? 0.0f : std::min((v - dead_zone) / (1.0f - dead_zone), 1.0f);
}

}  // namespace

// Each entry holds exactly one SDL open, so one close per pad balances it.
GamepadInput::~GamepadInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

bool GamepadInput::Handle(const SDL_Event& e, const EventContext&) {
  switch (e.type) {
    // Here `which` is a device index; in the removal, axis and button events it is the instance
    // id.
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERAXISMOTION: HandleAxis(e.caxis); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleButton(e.cbutton); return true;
    default: return false;
  }
}

void GamepadInput::Rumble(const RumblePulse& pulse, float intensity) {
  const float scale = std::clamp(intensity, 0.0f, 1.0f);
  if (scale <= 0.0f) return;
  // A low of 0.8 at intensity 0.5 becomes 0.4, which the motor scale below turns into 26214.
  const float low = std::clamp(pulse.low, 0.0f, 1.0f) * scale;
  const float high = std::clamp(pulse.high, 0.0f, 1.0f) * scale;
#ifdef __EMSCRIPTEN__
  // The page's pads rumble through the browser's own gamepad effects, where
  // the browser has them; elsewhere the pulse is simply not felt.
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        const pads = navigator.getGamepads ? navigator.getGamepads() : [];
        for (const pad of pads) {
          // The browser's list has null entries for empty slots.
          if (!pad || !pad.vibrationActuator || !pad.vibrationActuator.playEffect) continue;
          pad.vibrationActuator.playEffect("dual-rumble", {duration : $2, strongMagnitude : $0, weakMagnitude : $1})
              .catch(function(){});
        }
      },
      low, high, pulse.milliseconds);
#else
  // Shares are already clamped to [0, 1], so the largest result, 65535, just fits a Uint16.
  auto motor = [](float share) { return static_cast<Uint16>(std::lround(share * 65535.0f)); };
  // A pad without motors says so and is otherwise untouched.
  for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad.controller, motor(low), motor(high), pulse.milliseconds);
#endif
}

void GamepadInput::Open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  // The device index only serves to open the pad; later events name it by this id, so the map is
  // keyed by it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id)) {
    SDL_GameControllerClose(controller);  // already open: SDL counts opens
    return;
  }
  pads_[id].controller = controller;
}

void GamepadInput::Close(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  // Runs after the erase, so the sticks and triggers fall back to what the remaining pads hold, or
  // to 0 when none is left.
  PassPadActions();
  for (Action a : {Action::Confirm, Action::Back, Action::Pause, Action::MenuUp, Action::MenuDown, Action::MenuLeft,
                   Action::MenuRight}) {
    input_.SetDeviceAction(a, 0.0f);
  }
}

void GamepadInput::HandleAxis(const SDL_ControllerAxisEvent& e) {
  auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  // Stored without the dead zone, which PassPadActions applies each time it reads the pads.
  const float v = std::clamp(static_cast<float>(e.value) / kAxisFull, -1.0f, 1.0f);
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: pad.left.x = v; break;
    case SDL_CONTROLLER_AXIS_LEFTY: pad.left.y = -v; break;  // SDL's y runs down; up the stick is forward
    case SDL_CONTROLLER_AXIS_RIGHTX: pad.right.x = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: pad.right.y = -v; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.left_trigger = std::max(v, 0.0f); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.right_trigger = std::max(v, 0.0f); break;
    default: return;
  }
  PassPadActions();
}

// Actions carry no sign, so each stick axis is split over two opposite ones. Both are sent every
// time, so that swinging a stick across releases the side it left: walk.x of -0.5 sends 0.5 to
// WalkLeft and 0 to WalkRight.
void GamepadInput::PassPadActions() {
  const float dead_zone = input_.input().bindings().deadZone();
  glm::vec2 walk{0.0f}, look{0.0f};
  float throttle = 0.0f, brake = 0.0f;
  for (const auto& [id, pad] : pads_) {
    const glm::vec2 l = BeyondDeadZone(pad.left, dead_zone);
    const glm::vec2 r = BeyondDeadZone(pad.right, dead_zone);
    // The whole vector is taken from one pad, never x from one and y from another.
    if (glm::length(l) > glm::length(walk)) walk = l;
    // Compared by x alone, since only the sideways part of the right stick is used below.
    if (std::fabs(r.x) > std::fabs(look.x)) look = r;
    throttle = std::max(throttle, BeyondDeadZone(pad.right_trigger, dead_zone));
    brake = std::max(brake, BeyondDeadZone(pad.left_trigger, dead_zone));
  }
  // The left stick walks on foot and steers at the wheel.
  input_.SetDeviceAction(Action::WalkRight, std::max(walk.x, 0.0f));
  input_.SetDeviceAction(Action::WalkLeft, std::max(-walk.x, 0.0f));
  input_.SetDeviceAction(Action::WalkForward, std::max(walk.y, 0.0f));
  input_.SetDeviceAction(Action::WalkBack, std::max(-walk.y, 0.0f));
  input_.SetDeviceAction(Action::SteerRight, std::max(walk.x, 0.0f));
  input_.SetDeviceAction(Action::SteerLeft, std::max(-walk.x, 0.0f));
  input_.SetDeviceAction(Action::TurnRight, std::max(look.x, 0.0f));
  input_.SetDeviceAction(Action::TurnLeft, std::max(-look.x, 0.0f));
  input_.SetDeviceAction(Action::Throttle, throttle);
  input_.SetDeviceAction(Action::Brake, brake);
}

void GamepadInput::HandleButton(const SDL_ControllerButtonEvent& e) {
  if (!pads_.count(e.which)) return;
  Action action;
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_A: action = Action::Confirm; break;
    case SDL_CONTROLLER_BUTTON_B: action = Action::Back; break;
    case SDL_CONTROLLER_BUTTON_START: action = Action::Pause; break;
    case SDL_CONTROLLER_BUTTON_Y: action = Action::Recover; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: action = Action::MenuUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: action = Action::MenuDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: action = Action::MenuLeft; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: action = Action::MenuRight; break;
    // Leaves before `action` is read, so an unmapped button never passes an unset value on.
    default: return;
  }
  input_.SetDeviceAction(action, e.state == SDL_PRESSED ? 1.0f : 0.0f);
}

}  // namespace farmapp::window
