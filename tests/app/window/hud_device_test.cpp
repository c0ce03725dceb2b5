// The HUD's look follows the device that drives: on a machine without a
// touch screen, keys or a pad that drive or walk shrink the touch controls,
// and a mouse press on one of them (only there) brings them back. The hints
// speak of the same device: on a desktop, clicking through the menus with the
// mouse must not turn them to the touch controls' words.

#include "app/window/hud_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::HudDevice;

const glm::vec2 kWindow{1280.0f, 720.0f};

SDL_Event KeyDown(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

// A press at a window pixel (top-left origin).
SDL_Event MouseDown(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event PadAxis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

SDL_Event PadPluggedIn() {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEADDED;
  return e;
}

SDL_Event FingerDown() {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  return e;
}

class HudDeviceTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    engine.Service<platform::Input>();
    engine.Service<platform::UISystem>().SetWindowSize(kWindow);
    platform::SceneObject& canvas = engine.CreateObject("KartCanvas");
    canvas.AddComponent<platform::Canvas>();
    // The accelerate pedal: 150 x 150 at the bottom right, x 1075..1225, y 115..265 from the bottom.
    platform::SceneObject& pedal = engine.CreateChild(canvas, "Accelerate");
    auto& rect = pedal.AddComponent<platform::UIRect>();
    rect.anchor = {1, 0};
    rect.size = {150, 150};
    rect.offset = {-130, 190};
    pedal.AddComponent<platform::DriveButton>();
    Step();
  }
};

TEST_F(HudDeviceTest, KeysAndPadsShrinkTheTouchControlsAndAPressOnOneBringsThemBack) {
  struct Case {
    const char* what;
    bool touch_screen;
    std::vector<SDL_Event> events;
    bool compact;
  } cases[] = {
      {"as it opens", false, {}, false},
      {"W walks or drives", false, {KeyDown(SDL_SCANCODE_W)}, true},
      {"the arrows too", false, {KeyDown(SDL_SCANCODE_LEFT)}, true},
      {"Escape moves nothing", false, {KeyDown(SDL_SCANCODE_ESCAPE)}, false},
      {"a stick past its dead zone", false, {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000)}, true},
      {"a stick at rest", false, {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, false},
      {"a mouse press on the pedal", false, {KeyDown(SDL_SCANCODE_W), MouseDown(1150, 530)}, false},
      {"a mouse press elsewhere", false, {KeyDown(SDL_SCANCODE_W), MouseDown(640, 300)}, true},
      {"a touch screen", true, {KeyDown(SDL_SCANCODE_W)}, false},
      {"a first touch shows there is one", false, {KeyDown(SDL_SCANCODE_W), FingerDown(), KeyDown(SDL_SCANCODE_W)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudDevice hud(c.touch_screen);
    for (const SDL_Event& e : c.events) hud.See(e, engine, kWindow);
    EXPECT_EQ(hud.compactControls(), c.compact);
  }
}

TEST_F(HudDeviceTest, TheHintsSpeakOfTheDeviceInUse) {
  using farmapp::window::HintDevice;
  struct Case {
    const char* what;
    bool touch_screen;
    std::vector<SDL_Event> events;
    HintDevice device;
  } cases[] = {
      {"a desktop as it opens", false, {}, HintDevice::Keyboard},
      {"a touch screen as it opens", true, {}, HintDevice::Pointer},
      {"menus clicked through with the mouse", false, {MouseDown(640, 300), MouseDown(200, 600)}, HintDevice::Keyboard},
      {"a mouse press on the pedal", false, {MouseDown(1150, 530)}, HintDevice::Pointer},
      {"a gamepad plugged in", false, {PadPluggedIn()}, HintDevice::Gamepad},
      {"a stick past its dead zone", false, {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000)}, HintDevice::Gamepad},
      {"a key after the pad", false, {PadPluggedIn(), KeyDown(SDL_SCANCODE_W)}, HintDevice::Keyboard},
      {"a touch", false, {KeyDown(SDL_SCANCODE_W), FingerDown()}, HintDevice::Pointer},
      {"a key on a touch screen", true, {KeyDown(SDL_SCANCODE_W)}, HintDevice::Keyboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudDevice hud(c.touch_screen);
    for (const SDL_Event& e : c.events) hud.See(e, engine, kWindow);
    EXPECT_EQ(hud.device(), c.device);
  }
}

}  // namespace
