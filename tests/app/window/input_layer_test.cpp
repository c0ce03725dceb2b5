// The window's input layer: SDL events in, the scene's effect out. A small
// screen of the level's shape (a pause button, a pause panel with its resume
// button, drive pedals and the on-foot joystick) is worked by mouse, touch,
// keys and a virtual game controller, as a player's devices would.

#include "app/window/input_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/ad_front.h"
#include "app/session/button_keys.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::InputLayer;
using platform::Action;
using platform::InputEvent;
using platform::Key;
using Kind = platform::InputEvent::Kind;

// The window has the size of the reference screen, so positions need no scaling and only y is
// turned over: window pixel (1200, 60) is screen point (1200, 660).
const glm::vec2 kWindow{1280.0f, 720.0f};

// A drive axis by the name a scene file gives it.
platform::DriveAxis AxisNamed(const char* name) {
  platform::DriveAxis axis{};
  // EXPECT is used because ASSERT cannot return from a function that gives back a value; an
  // unknown name fails the test, which then carries on with the axis as it stands.
  EXPECT_TRUE(platform::DriveAxisFromName(name, axis)) << name;
  return axis;
}

// Takes the place of the game's own receiver of button clicks and only writes down the names it is
// called with. It changes nothing in the scene, so a test that needs the pause panel open or
// closed must do that itself.
struct Director : platform::Component {
  std::vector<std::string> calls;
  void GamePlayUIFunc(std::string name) { calls.push_back(name); }
  // The buttons refer to the method by this string, so the name here and the one in MakeButton
  // have to agree.
  static void Describe(platform::Fields<Director>& f) { f.call("GamePlayUIFunc", &Director::GamePlayUIFunc); }
};

// Hears what the window tells the ad networks about the app's state.
struct AdScreenProbe : platform::ads::AdScreen {
  // The states by name, in the order they were told, so a state told twice would show up as two
  // entries.
  std::vector<std::string> states;
  // From here to PressAt the probe answers as a screen with no ad, no banner and no consent form
  // on it, so nothing from the ads gets in the way of the input.
  std::vector<platform::ads::BannerOnScreen> VisibleBanners() const override { return {}; }
  std::optional<platform::ads::FullScreenAdOnScreen> OpenFullScreenAd() const override { return std::nullopt; }
  bool PausesApp() const override { return false; }
  bool ClickFullScreenAd() override { return false; }
  bool CloseFullScreenAd(platform::ads::AdCloseChoice) override { return false; }
  std::optional<platform::ads::ConsentFormOnScreen> OpenConsentForm() const override { return std::nullopt; }
  bool AnswerConsentForm(platform::ads::ConsentAnswer) override { return false; }
  double CloseCountdown() const override { return 0.0; }
  double ClockSeconds() const override { return 0.0; }
  void SetScreenSize(glm::vec2) override {}
  glm::vec2 ScreenSize() const override { return kWindow; }
  std::vector<platform::ads::AdControl> Controls() const override { return {}; }
  std::optional<platform::ads::AdControl> ControlAt(glm::vec2) const override { return std::nullopt; }
  bool PressAt(glm::vec2) override { return false; }
  void AdvanceClock(double) override {}
  void SetAppState(platform::ads::AppState state) override { states.push_back(platform::ads::AppStateName(state)); }
};

// Takes window pixels counted from the top left, as SDL gives them, while the layout in the
// fixture counts from the bottom.
SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Takes window pixels like MouseButton and turns them into the 0 to 1 share of the window that SDL
// uses for fingers: x 1200 becomes 1200 / 1280 = 0.9375. The finger is number 1 each time, so a
// down, its moves and its up belong to one touch.
SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 1;
  e.tfinger.x = x / kWindow.x;
  e.tfinger.y = y / kWindow.y;
  return e;
}

// `sym` is what the layout prints on the key; only the place counts.
SDL_Event KeyEvent(bool down, SDL_Scancode place, Uint16 mod = KMOD_NONE, bool repeat = false, SDL_Keycode sym = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = place;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event WindowEvent(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Builds the small screen and puts the layer on top of it. A test sends SDL events through Send,
// steps the engine so a frame sees them, and reads the outcome from the director's calls, the
// input's axes and actions, or the probe's states.
class InputLayerTest : public farmtest::EngineFixture {
 protected:
  platform::Input& input = engine.Service<platform::Input>();
  platform::UISystem& ui = engine.Service<platform::UISystem>();
  std::shared_ptr<AdScreenProbe> ads = std::make_shared<AdScreenProbe>();
  int full_screen_toggles = 0;
  // Held by pointer so that SetUp can build it once the ads are provided, and TearDown can drop it
  // before the engine is taken down.
  std::unique_ptr<InputLayer> layer;
  Director& director = Spawn<Director>("GameManager");
  platform::SceneObject& hud = engine.CreateObject("Canvas");
  platform::SceneObject& pedals = engine.CreateObject("KartCanvas");
  platform::SceneObject* pause_panel = nullptr;
  platform::FixedJoystick* stick = nullptr;

  void SetUp() override {
    farmapp::InstallButtonKeys(engine);
    engine.Provide<platform::ads::AdScreen>(ads);
    farmapp::TellAdsAppStateFromScript(engine);  // as the window runner does
    // The full-screen request is only counted; no window is needed for it.
    layer = std::make_unique<InputLayer>(engine, [this] { ++full_screen_toggles; });
    // The higher order puts this canvas, and with it the pause panel, over the pedals.
    hud.AddComponent<platform::Canvas>().sortingOrder = 1;
    pedals.AddComponent<platform::Canvas>();
    // Covers x 1160 to 1260 and y 620 to 700 from the bottom. The tests press at 1200 and 720 - 60
    // = 660, which is inside.
    MakeButton(hud, "Pause", {1160, 620}, {100, 80});
    // The panel fills the whole screen, so while it is open the Pause button and the pedals lie
    // behind it. It starts closed, as in a running level.
    pause_panel = &Rect(hud, "LevelPausePanal", {0, 0}, {1280, 720}).sceneObject();
    MakeButton(*pause_panel, "Resume", {300, 300}, {200, 80});
    MakeButton(*pause_panel, "Menu", {800, 300}, {200, 80});
    pause_panel->SetActive(false);
    // Only x differs in the layout, as the four pedals stand in one row with the same size. Left
    // and Right share the Steer axis and pull it to -1 and 1.
    struct Pedal {
      const char* name;
      const char* axis;
      float value, x;
    } const kPedals[] = {{"Left", "Steer", -1, 50},
                         {"Right", "Steer", 1, 220},
                         {"Brake", "Brake", 1, 900},
                         {"Accelerate", "Throttle", 1, 1080}};
    for (const Pedal& p : kPedals) {
      auto& pedal = Rect(pedals, p.name, {p.x, 50}, {150, 150}).sceneObject().AddComponent<platform::DriveButton>();
      platform::DriveAxisFromName(p.axis, pedal.axis);  // as a scene file names it
      pedal.value = p.value;
    }
    stick = &Rect(pedals, "Joystick", {500, 50}, {200, 200}).sceneObject().AddComponent<platform::FixedJoystick>();
    Step();
  }
  void TearDown() override {
    // The layer was built on the engine, so it has to go first.
    layer.reset();
    EngineFixture::TearDown();
  }

  // With anchor and pivot both at zero, the offset is the rectangle's lower left corner measured
  // from that of its parent, so the numbers in SetUp can be read as plain positions.
  platform::UIRect& Rect(platform::SceneObject& parent, const std::string& name, glm::vec2 corner, glm::vec2 size) {
    auto& r = engine.CreateChild(parent, name).AddComponent<platform::UIRect>();
    r.anchor = {0, 0};
    r.pivot = {0, 0};
    r.offset = corner;
    r.size = size;
    return r;
  }
  // Each button passes its own name to the director, so the director's calls read as the list of
  // buttons pressed.
  void MakeButton(platform::SceneObject& parent, const std::string& name, glm::vec2 corner, glm::vec2 size) {
    auto& b = Rect(parent, name, corner, size).sceneObject().AddComponent<platform::Button>();
    b.onClick.push_back(
        platform::OperationBinding{platform::Ref<platform::Component>(&director), "GamePlayUIFunc", name});
  }
  // Events wait in the input until the next Step. The last argument says that something in front
  // of the game, such as an ad, has already used the pointer event.
  void Send(const SDL_Event& e, bool pointer_taken = false) { layer->Handle(e, kWindow, pointer_taken); }
  // Down and up both arrive before the one Step, so each use also checks that a key tapped within
  // a single frame is not lost.
  void Tap(SDL_Scancode place, Uint16 mod = KMOD_NONE) {
    Send(KeyEvent(true, place, mod));
    Send(KeyEvent(false, place, mod));
    Step();
  }
  // Window pixels count from the top left; the Pause button sits at the top right.
  static constexpr int kPauseX = 1200, kPauseY = 60;
};

// ---- clicks and touches ----------------------------------------------------

TEST_F(InputLayerTest, APressAndReleaseIsOneClickWhateverFramesTheyFallIn) {
  // The outer list is the frames and the inner one the events that arrive before each. The click
  // over two frames therefore has a Step between its press and its release.
  struct Case {
    const char* what;
    std::vector<std::vector<SDL_Event>> frames;  // the events before each frame
  } cases[] = {
      {"a click inside one frame", {{MouseButton(true, kPauseX, kPauseY), MouseButton(false, kPauseX, kPauseY)}}},
      {"a click over two frames", {{MouseButton(true, kPauseX, kPauseY)}, {MouseButton(false, kPauseX, kPauseY)}}},
      {"a tap inside one frame", {{Finger(SDL_FINGERDOWN, kPauseX, kPauseY), Finger(SDL_FINGERUP, kPauseX, kPauseY)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    director.calls.clear();
    for (const auto& events : c.frames) {
      for (const SDL_Event& e : events) Send(e);
      Step();
    }
    // One more frame after the last event, so that a second click coming late would be caught by
    // the exact comparison below.
    Step();
    EXPECT_EQ(director.calls, std::vector<std::string>{"Pause"});
    pause_panel->SetActive(false);
  }
}

TEST_F(InputLayerTest, APressOnAnAdIsNotTheGames) {
  // Only the press is marked as taken. The release reaches the game unmarked, and must not make a
  // click without a press of its own.
  Send(MouseButton(true, kPauseX, kPauseY), /*pointer_taken=*/true);
  Send(MouseButton(false, kPauseX, kPauseY));
  Step(2);
  EXPECT_TRUE(director.calls.empty());
}

// ---- keys --------------------------------------------------------------------

TEST_F(InputLayerTest, KeysCountByTheirPlaceAndARepeatIsNoNewPress) {
  // On a layout that prints Z where W is, the key at W's place still drives.
  Send(KeyEvent(true, SDL_SCANCODE_W, KMOD_NONE, false, SDLK_z));
  Step();
  // The event carries W's place with Z as its printed letter, so both this and the check for Z are
  // needed to show that the place decides.
  EXPECT_TRUE(input.GetKey(Key::W));
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  EXPECT_FALSE(input.GetKey(Key::Z));
  // The key is still down and SDL only repeats it. GetKeyDown must be false now, while the
  // throttle stays at 1.
  Send(KeyEvent(true, SDL_SCANCODE_W, KMOD_NONE, true, SDLK_z));
  Step();
  EXPECT_FALSE(input.GetKeyDown(Key::W)) << "a repeat";
  // No key sets the axis directly here: W works the Accelerate pedal, whose value is 1 on
  // Throttle, so this covers the way from key to pedal to axis.
  EXPECT_EQ(engine.Service<platform::Input>().GetAxis(platform::DriveAxis::Throttle), 1.0f) << "held through the pedal";
  Send(KeyEvent(false, SDL_SCANCODE_W));
  // Two frames, as the pedal's value reaches its axis one frame after the pedal itself changes.
  Step(2);
  EXPECT_EQ(input.GetAxis(platform::DriveAxis::Throttle), 0.0f);
}

TEST_F(InputLayerTest, KeyboardPlacesMapToTheirKeys) {
  struct Case {
    SDL_Scancode place;
    Key key;
  } cases[] = {{SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_Z, Key::Z}, {SDL_SCANCODE_1, Key::Num1},
               {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
               {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_LSHIFT, Key::LeftShift}};
  for (const Case& c : cases) {
    // Starts at a value that none of the rows expects, so a lookup that left it unset would fail
    // the comparison.
    Key key = Key::Count;
    EXPECT_TRUE(farmapp::window::KeyForScancode(c.place, key));
    EXPECT_EQ(key, c.key) << SDL_GetScancodeName(c.place);
  }
}

TEST_F(InputLayerTest, F11AndAltEnterToggleFullScreenAndAltEnterConfirmsNothing) {
  pedals.SetActive(false);
  pause_panel->SetActive(true);  // a panel whose buttons Enter could press
  Tap(SDL_SCANCODE_F11);
  EXPECT_EQ(full_screen_toggles, 1);
  // A key held down sends repeats, and each one would flip the window again if it counted; the
  // total has to stay at 1.
  Send(KeyEvent(true, SDL_SCANCODE_F11, KMOD_NONE, /*repeat=*/true));
  EXPECT_EQ(full_screen_toggles, 1);
  Tap(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(full_screen_toggles, 2);
  // Puts the focus on a button of the panel first. Without it, Alt+Enter would have nothing to
  // press and the check that it confirms nothing would pass for the wrong reason.
  Tap(SDL_SCANCODE_TAB);
  Tap(SDL_SCANCODE_RETURN, KMOD_RALT);
  EXPECT_EQ(full_screen_toggles, 3);
  EXPECT_TRUE(director.calls.empty());
  // The same focus with plain Enter does press the button, which shows that it was Alt that held
  // the earlier Enter back.
  Tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(director.calls, std::vector<std::string>{"Resume"}) << "plain Enter presses the focused button";
}

// The pause keys press the level's own buttons, only where a finger could.
TEST_F(InputLayerTest, PauseKeysPauseAndResumeThroughTheLevelsButtons) {
  // The rows build on each other: each one finds the panel as the row before left it, so Escape
  // gives Pause with the panel closed and Resume with it open. P then does the same.
  struct Case {
    SDL_Scancode place;
    const char* pressed;
  } cases[] = {{SDL_SCANCODE_ESCAPE, "Pause"}, {SDL_SCANCODE_ESCAPE, "Resume"}, {SDL_SCANCODE_P, "Pause"},
               {SDL_SCANCODE_P, "Resume"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    director.calls.clear();
    // The list is emptied before each tap and compared whole, so a key that pressed both buttons,
    // or one button twice, would fail.
    Tap(c.place);
    EXPECT_EQ(director.calls, std::vector<std::string>{c.pressed});
    // The game's own "Pause" and "Resume" open and close the panel.
    pause_panel->SetActive(c.pressed == std::string("Pause"));
  }
}

// ---- the window's focus ------------------------------------------------------

TEST_F(InputLayerTest, LosingFocusPausesAndTellsTheAdsComingBackOnlyTellsThem) {
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // still away: nothing new
  Step();
  // Focus lost and minimised came one after the other, yet Pause was pressed once: the second
  // event finds the window already away.
  EXPECT_EQ(director.calls, std::vector<std::string>{"Pause"});
  pause_panel->SetActive(true);
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Step();
  EXPECT_EQ(director.calls, std::vector<std::string>{"Pause"}) << "coming back does not resume";
  // The exact list shows that the minimising told the ads nothing more, and that coming back did
  // tell them although it pressed no button.
  EXPECT_EQ(ads->states, (std::vector<std::string>{"Background", "Foreground"}));
  // Away again while already paused: the panel's buttons are not pressed.
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // Still the one Pause from the first time; neither Resume nor Menu was added.
  EXPECT_EQ(director.calls.size(), 1u);
}

// ---- the recording -------------------------------------------------------------

// Kept for `play --record`: what the layer wrote into the input, each at the
// frame that sees it, in reference-screen units; a key's repeats and a
// second "away" are no new events, as they change nothing.
TEST_F(InputLayerTest, EverythingItWritesIsNotedAtTheFrameThatSeesIt) {
  // Keeping has to be switched on before the events, as a run without it notes nothing.
  platform::InputScript& script = engine.Service<platform::InputScript>();
  script.KeepRecording(true);
  Send(MouseButton(true, kPauseX, kPauseY));
  Send(MouseButton(false, kPauseX, kPauseY));
  Send(KeyEvent(true, SDL_SCANCODE_W));
  Send(KeyEvent(true, SDL_SCANCODE_W, KMOD_NONE, /*repeat=*/true));
  // SetUp has already stepped once, so this is frame 2 and the four events above are expected
  // there.
  Step();
  Send(KeyEvent(false, SDL_SCANCODE_W));
  // Made from the left press and then changed to the right button. At (40, 20) it becomes the
  // point (40, 700), as 720 - 20 = 700.
  SDL_Event right = MouseButton(true, 40, 20);
  right.button.button = SDL_BUTTON_RIGHT;
  Send(right);
  // The two ways of going away leave one "background" entry in the recording.
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Step();
  // The two moves fall between the same frames and are noted as one, at the last place: (660, 380)
  // in the window is (660, 340) on the screen. The move through 650 leaves no entry.
  Send(Finger(SDL_FINGERDOWN, 640, 360));
  Send(Finger(SDL_FINGERMOTION, 650, 360));
  Send(Finger(SDL_FINGERMOTION, 660, 380));
  Send(Finger(SDL_FINGERUP, 660, 380));
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Step();
  // A key going down gives two entries, a press and a hold, and the repeat adds neither. Order
  // counts in the comparison as well as content.
  const std::vector<InputEvent> expected = {
      {.at = 2, .kind = Kind::MouseDown, .position = {1200, 660}},
      {.at = 2, .kind = Kind::MouseUp, .position = {1200, 660}},
      {.at = 2, .kind = Kind::KeyPress, .key = Key::W},
      {.at = 2, .kind = Kind::KeyHold, .key = Key::W},
      {.at = 3, .kind = Kind::KeyRelease, .key = Key::W},
      {.at = 3, .kind = Kind::MouseMove, .position = {40, 700}},  // a right click only moves the pointer
      {.at = 3, .kind = Kind::AppState, .name = "background"},
      {.at = 4, .kind = Kind::TouchDown, .id = 1, .position = {640, 360}},
      {.at = 4, .kind = Kind::TouchMove, .id = 1, .position = {660, 340}},
      {.at = 4, .kind = Kind::TouchUp, .id = 1},
      // The focus is played at the frame's start, after what came between the frames.
      {.at = 4, .kind = Kind::AppState, .name = "foreground"},
  };
  EXPECT_EQ(script.recording(), expected) << platform::InputScript::ToJsonText(script.recording());
}

// The same kinds of event as above, but KeepRecording is never called, so the list must stay empty
// although the input itself was written.
TEST_F(InputLayerTest, NothingIsNotedForARunWithoutARecording) {
  Send(MouseButton(true, kPauseX, kPauseY));
  Send(KeyEvent(true, SDL_SCANCODE_W));
  Step();
  EXPECT_TRUE(engine.Service<platform::InputScript>().recording().empty());
}

// ---- a game controller -------------------------------------------------------

// A virtual controller under SDL's dummy video driver: no device needed.
class GamepadTest : public InputLayerTest {
 protected:
  SDL_Joystick* joystick = nullptr;
  // The index SDL gave the virtual pad when it was attached, needed again to detach it; -1 until
  // then.
  int device = -1;

  void SetUp() override {
    // The hint must be set before SDL_Init, which is where the video driver is chosen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // A skip leaves SetUp at once, so the members below keep their first values. TearDown still
    // runs after it and has to cope with that.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    // The layer exists before the pad is attached, so it learns of the pad through SDL's event, as
    // when a player plugs one in during play.
    InputLayerTest::SetUp();
    // Declared as a game controller with the full set of axes and buttons, so that SDL can map it
    // to the standard layout; the check below stops the test if it did not.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device)) << "no mapping for the virtual pad";
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Brings the plugged-in event to the layer, which opens the pad. It also steps a frame, the
    // second after the one in the base SetUp, so a test's first Pump is frame 3.
    Pump();
    ASSERT_EQ(layer->controllersOpen(), 1) << "plugged in: opened";
  }
  void TearDown() override {
    // Null when SetUp was skipped or failed early, and also when a test has closed the pad itself,
    // so it is not closed twice.
    if (joystick) SDL_JoystickClose(joystick);
    // Drops the layer, which may still have the pad open, before SDL_Quit ends SDL.
    InputLayerTest::TearDown();
    SDL_Quit();
  }
  // SDL's events for what the pad did, through the layer, then one frame.
  void Pump() {
    // The virtual pad's new state only turns into events when SDL pumps, so what Axis and Press
    // set reaches the layer here and not before.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Send(e);
    Step();
  }
  // A trigger's travel spans the virtual axis's whole range, rest at its bottom.
  void Axis(SDL_GameControllerAxis axis, float share) {
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger at 0 gives -32768 and at 1 gives 32767; at 0.6 it is about 6553. A stick runs both
    // ways from 0, so -0.6 gives about -19660.
    const float raw = trigger ? -32768.0f + share * 65535.0f : share * 32767.0f;
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
  }
  void Press(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // A share of 0 is the middle for the sticks but the bottom of the range for the triggers, so
  // every axis goes through Axis rather than being set to a raw 0.
  void Centre() {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) Axis(SDL_GameControllerAxis(a), 0.0f);
  }
};

TEST_F(GamepadTest, SticksAndTriggersDriveWalkAndTurnPastTheDeadZone) {
  // Past the dead zone the rest of the travel is stretched to the full range: a share of 0.6 gives
  // (0.6 - 0.2) / (1 - 0.2) = 0.5, and 0.15 lies inside it and gives 0.
  input.bindings().SetDeadZone(0.2f);
  struct Case {
    const char* what;
    SDL_GameControllerAxis axis;
    float share;
    const char* drive_axis;  // through the pedals ("" for none)
    float drive;
    glm::vec2 stick;  // the on-screen joystick
  } cases[] = {
      {"left stick right: steers and walks right", SDL_CONTROLLER_AXIS_LEFTX, 1.0f, "Steer", 1.0f, {1, 0}},
      {"left stick left, half way past the dead zone", SDL_CONTROLLER_AXIS_LEFTX, -0.6f, "Steer", -0.5f, {-0.5f, 0}},
      {"left stick inside the dead zone: rest", SDL_CONTROLLER_AXIS_LEFTX, 0.15f, "Steer", 0.0f, {0, 0}},
      {"left stick up walks forward", SDL_CONTROLLER_AXIS_LEFTY, -1.0f, "", 0.0f, {0, 1}},
      {"right trigger: throttle", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, "Throttle", 1.0f, {0, 0}},
      {"left trigger: brake", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.6f, "Brake", 0.5f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lets go of what the row before pushed, as the virtual pad keeps an axis where it was last
    // set.
    Centre();
    Axis(c.axis, c.share);
    Pump();
    Step();  // a pedal's share reaches its axis on the next frame
    // The row for walking forward names no drive axis and skips this check. Its share is -1
    // because SDL counts a stick's y downwards, while the joystick on the screen counts up as
    // positive.
    if (*c.drive_axis) {
      EXPECT_NEAR(input.GetAxis(AxisNamed(c.drive_axis)), c.drive, 0.01f);
    }
    EXPECT_NEAR(stick->Horizontal(), c.stick.x, 0.01f);
    EXPECT_NEAR(stick->Vertical(), c.stick.y, 0.01f);
  }
  Centre();
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
  Pump();
  EXPECT_FLOAT_EQ(input.ActionAmount(Action::TurnRight), 1.0f) << "the right stick turns the camera";
}

TEST_F(GamepadTest, StartPausesAndResumesAPressesTheFocusedButtonBGoesBack) {
  Press(SDL_CONTROLLER_BUTTON_START, true);
  Pump();
  // Let go in a frame of its own. The list below then shows one Pause for the whole press and
  // release.
  Press(SDL_CONTROLLER_BUTTON_START, false);
  Pump();
  EXPECT_EQ(director.calls, std::vector<std::string>{"Pause"});
  pause_panel->SetActive(true);
  // Pressed, let go and pressed again, so that the second is a new press. Resume stands at x 300
  // and Menu at 800 in the same row, so the focus ends on the right-hand one.
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Pump();
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Pump();
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Pump();
  ASSERT_TRUE(engine.Service<platform::UINavigation>().focusShown());
  EXPECT_EQ(engine.Service<platform::UINavigation>().focused()->sceneObject().name(), "Menu");
  // A has not been let go when the director is checked, so the focused button answers to the press
  // itself.
  Press(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  EXPECT_EQ(director.calls, (std::vector<std::string>{"Pause", "Menu"}));
  Press(SDL_CONTROLLER_BUTTON_B, true);
  Pump();
  // Has to be read straight after the Pump, as the action counts as newly down only in the frame
  // that saw the press.
  EXPECT_TRUE(input.GetActionDown(Action::Back));
}

// Y is the pad's recover button, as R is the keyboard's: held while down.
TEST_F(GamepadTest, YHoldsTheRecoverActionWhileItIsDown) {
  Press(SDL_CONTROLLER_BUTTON_Y, true);
  Pump();
  EXPECT_TRUE(input.GetAction(Action::Recover));
  Press(SDL_CONTROLLER_BUTTON_Y, false);
  Pump();
  EXPECT_FALSE(input.GetAction(Action::Recover));
}

// A stick's every move sets all the actions the pads drive; only the ones it
// changed are noted.
TEST_F(GamepadTest, APadsActionsAreNotedWhenTheyChange) {
  platform::InputScript& script = engine.Service<platform::InputScript>();
  script.KeepRecording(true);
  // Without a dead zone, which settings could otherwise change, the full pushes below give exactly
  // 100 in the noted text.
  input.bindings().SetDeadZone(0.0f);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  Pump();
  // The stick is still held to the right, so a recording of all the pad's actions would repeat
  // walk_right and steer_right at frame 4.
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  Press(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  std::vector<std::string> noted;
  for (const InputEvent& e : script.recording()) {
    // Any other kind of entry fails here: a pad is recorded as actions, not as keys or touches.
    ASSERT_EQ(e.kind, Kind::DeviceAction);
    noted.push_back(e.name + "=" + std::to_string(int(e.value * 100)) + "@" + std::to_string(int(e.at)));
  }
  // One push of the stick gives two entries because it both walks and steers. SetUp used frames 1
  // and 2, so the first Pump is @3 and the second @4.
  EXPECT_EQ(noted, (std::vector<std::string>{"walk_right=100@3", "steer_right=100@3", "throttle=100@4",
                                             "confirm=100@4"}));
}

TEST_F(GamepadTest, UnpluggedItLetsGoOfEverything) {
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  Pump();
  // Makes sure the throttle really was held, since the zeros below would mean nothing otherwise.
  ASSERT_EQ(input.ActionAmount(Action::Throttle), 1.0f);
  SDL_JoystickClose(joystick);
  // Cleared so that TearDown does not close the same pad again.
  joystick = nullptr;
  SDL_JoystickDetachVirtual(device);
  Pump();
  EXPECT_EQ(layer->controllersOpen(), 0);
  // Goes through all the actions, not just the throttle, as the stick was also holding the walk
  // and steer ones when the pad went away.
  for (Action a : platform::Bindings::AllActions())
    EXPECT_EQ(input.ActionAmount(a), 0.0f) << platform::Bindings::ActionName(a);
}

}  // namespace
