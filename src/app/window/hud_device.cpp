#include "app/window/hud_device.h"

#include <array>
#include <string_view>

#include "app/window/keyboard_input.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

using platform::Action;

// The controls a finger holds; the focus and the menus never use them.
constexpr std::array<std::string_view, 3> kTouchControlTypes = {"DriveButton", "FixedJoystick", "FixedButton"};

// The actions that move the vehicle, the character or the camera.
constexpr std::array<Action, 10> kMovingActions = {
    Action::Throttle,  Action::Brake,    Action::SteerLeft, Action::SteerRight, Action::WalkForward,
    Action::WalkBack,  Action::WalkLeft, Action::WalkRight, Action::TurnLeft,   Action::TurnRight};

constexpr float kAxisFull = 32767.0f;

}  // namespace

bool IsTouchControl(const platform::SceneObject& object) {
  for (const auto& c : object.components()) {
    for (std::string_view type : kTouchControlTypes) {
      if (c->TypeName() == type) return true;
    }
  }
  return false;
}

bool HudDevice::HasTouchScreen() { return SDL_GetNumTouchDevices() > 0; }

void HudDevice::See(const SDL_Event& e, platform::Engine& engine, glm::vec2 window_size) {
  FollowDevice(e, engine, window_size);
  if (e.type == SDL_FINGERDOWN) {
    // A touch screen after all (one plugged in, or a phone's page).
    touch_screen_ = true;
    compact_ = false;
    return;
  }
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
    const glm::vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (compact_ && OnATouchControl(engine, window_size, at)) compact_ = false;
    return;
  }
  if (DrivesOrWalks(e, engine)) compact_ = true;
}

// A mouse click on a menu's button says nothing of how the player will drive:
// on a desktop the menus are clicked through and the level driven with keys.
// Only a touch, or a press on one of the touch controls, is the pointer.
void HudDevice::FollowDevice(const SDL_Event& e, platform::Engine& engine, glm::vec2 window_size) {
  platform::Key key;
  if (e.type == SDL_KEYDOWN && KeyForScancode(e.key.keysym.scancode, key)) device_ = HintDevice::Keyboard;
  if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERBUTTONDOWN) device_ = HintDevice::Gamepad;
  if (e.type == SDL_CONTROLLERAXISMOTION && DrivesOrWalks(e, engine)) device_ = HintDevice::Gamepad;
  if (e.type == SDL_FINGERDOWN) device_ = HintDevice::Pointer;
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
    const glm::vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (OnATouchControl(engine, window_size, at)) device_ = HintDevice::Pointer;
  }
}

bool HudDevice::DrivesOrWalks(const SDL_Event& e, platform::Engine& engine) const {
  if (e.type == SDL_KEYDOWN) {
    platform::Key key;
    if (!KeyForScancode(e.key.keysym.scancode, key)) return false;
    const platform::Bindings& bindings = engine.Service<platform::Input>().bindings();
    for (Action a : kMovingActions) {
      if (bindings.IsBound(a, key)) return true;
    }
    return false;
  }
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    const float dead_zone = engine.Service<platform::Input>().bindings().deadZone();
    return std::abs(static_cast<float>(e.caxis.value)) / kAxisFull > dead_zone;
  }
  return false;
}

bool HudDevice::OnATouchControl(platform::Engine& engine, glm::vec2 window_size, glm::vec2 window_point) {
  const platform::CanvasScaler scaler(window_size);
  const glm::vec2 at = scaler.ToCanvas(window_point);
  for (platform::UIRect* rect : engine.Service<platform::UISystem>().DrawOrder()) {
    if (IsTouchControl(rect->sceneObject()) && rect->Contains(at)) return true;
  }
  return false;
}

}  // namespace farmapp::window
