// Buttons worked from the keyboard or a gamepad's pad: the focus goes over
// the buttons a finger could press now, the confirm key presses the focused
// one, and the pause key presses the level's own pause or resume button.

#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

struct Target : Component {
  std::vector<std::string> calls;
  void GamePlayUIFunc(std::string name) { calls.push_back(name); }
  static void Describe(Fields<Target>& f) { f.call("GamePlayUIFunc", &Target::GamePlayUIFunc); }
};

// Held rather than clicked, as the drive pedals are.
struct Pedal : Component {
  void OnPointerDown(const PointerEvent&) override {}
};

class Navigation : public farmtest::EngineFixture {
 protected:
  Input& input = engine.Service<Input>();
  UISystem& ui = engine.Service<UISystem>();
  UINavigation& nav = engine.Service<UINavigation>();
  Target& target = Spawn<Target>("GameManager");
  SceneObject& canvas = engine.CreateObject("Canvas");

  void SetUp() override {
    canvas.AddComponent<Canvas>().sortingOrder = 1;  // over the drive controls, as the level's is
    nav.pauseButtons = {"Pause", "Resume"};
  }
  UIRect& Rect(SceneObject& parent, const std::string& name, glm::vec2 corner, glm::vec2 size) {
    auto& r = engine.CreateChild(parent, name).AddComponent<UIRect>();
    r.anchor = {0, 0};
    r.pivot = {0, 0};
    r.offset = corner;
    r.size = size;
    return r;
  }
  Button& MakeButton(SceneObject& parent, const std::string& name, glm::vec2 corner) {
    Button& b = Rect(parent, name, corner, {200, 80}).sceneObject().AddComponent<Button>();
    b.onClick.push_back(OperationBinding{Ref<Component>(&target), "GamePlayUIFunc", name});
    return b;
  }
  // A full-screen panel drawn over what came before it.
  SceneObject& Panel(const std::string& name) { return Rect(canvas, name, {0, 0}, {1280, 720}).sceneObject(); }
  void Tap(Key key) {
    input.PressKey(key);
    Step();
  }
  std::string Focused() const { return nav.focusShown() ? nav.focused()->sceneObject().name() : "none"; }
};

// Two rows: Play and Shop above, Level1, Level2 (locked) and Level3 below;
// a Sound button laid out off the top of the screen.
class MenuNavigation : public Navigation {
 protected:
  void SetUp() override {
    Navigation::SetUp();
    MakeButton(canvas, "Play", {300, 500});
    MakeButton(canvas, "Shop", {700, 500});
    MakeButton(canvas, "Level1", {100, 200});
    MakeButton(canvas, "Level2", {500, 200}).interactable = false;
    MakeButton(canvas, "Level3", {900, 200});
    MakeButton(canvas, "Sound", {1340, 760});
  }
};

TEST_F(MenuNavigation, KeysMoveTheFocusOverPressableButtonsOnly) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    const char* focused;
  } cases[] = {
      {"the first key only shows the focus, on the top-left button", {Key::Down}, "Play"},
      {"right along the row", {Key::Down, Key::Right}, "Shop"},
      {"down to the nearest below", {Key::Down, Key::Right, Key::Down}, "Level3"},
      {"left past the locked one", {Key::Down, Key::Right, Key::Down, Key::Left}, "Level1"},
      {"nothing further left: stays", {Key::Down, Key::Down, Key::Left, Key::Left}, "Level1"},
      {"Tab in reading order, skipping the locked", {Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "Level3"},
      {"Tab wraps round", {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "Play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input.SetMouseButton(0, true);  // a click hides the focus: each case starts afresh
    Step();
    input.SetMouseButton(0, false);
    Step();
    EXPECT_EQ(Focused(), "none");
    for (Key k : c.keys) Tap(k);
    EXPECT_EQ(Focused(), c.focused);
  }
  input.SetKeyHeld(Key::LeftShift, true);
  Tap(Key::Tab);
  EXPECT_EQ(Focused(), "Level3") << "Shift+Tab goes back";
  EXPECT_TRUE(target.calls.empty()) << "moving the focus presses nothing";
}

TEST_F(MenuNavigation, ConfirmPressesTheFocusedButtonOnce) {
  Tap(Key::Down);
  Tap(Key::Right);
  EXPECT_TRUE(target.calls.empty());
  Tap(Key::Return);
  EXPECT_EQ(target.calls, std::vector<std::string>{"Shop"});
  input.SetDeviceAction(Action::Confirm, 1.0f);  // a gamepad's A, held down
  Step(3);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Shop", "Shop"}));
}

// With no focus shown, confirm presses a panel's one way forward; a Back
// beside it is the back key's and does not count, two ways forward need the
// focus first.
TEST_F(Navigation, ConfirmPressesThePanelsOnlyButtonThatIsNotBack) {
  struct Case {
    const char* what;
    std::vector<std::string> buttons;
    std::vector<std::string> pressed;
  } cases[] = {
      {"alone on its panel", {"Skip"}, {"Skip"}},
      {"beside Back", {"Start", "Back"}, {"Start"}},
      {"Back alone", {"Back"}, {}},
      {"two ways forward: the focus shows first", {"Restart", "Menu"}, {}},
  };
  nav.backButtons = {"Back"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& panel = Panel(c.what);
    float x = 100;
    for (const std::string& name : c.buttons) MakeButton(panel, name, {x += 300, 100});
    target.calls.clear();
    Tap(Key::Space);
    EXPECT_EQ(target.calls, c.pressed);
    EXPECT_EQ(Focused(), c.pressed.empty() ? c.buttons.front() : "none");
    panel.SetActive(false);
    input.SetMouseButton(0, true);  // a click hides the focus for the next case
    Step();
    input.SetMouseButton(0, false);
    Step();
  }
}

TEST_F(Navigation, TheFocusFollowsANewPanelAndSkipsButtonsBehindIt) {
  MakeButton(canvas, "Pause", {1100, 600});
  SceneObject& paused = Panel("LevelPausePanal");
  MakeButton(paused, "Resume", {200, 300});
  MakeButton(paused, "Menu", {700, 300});
  Tap(Key::Right);
  EXPECT_EQ(Focused(), "Resume") << "Pause is behind the panel";
  Tap(Key::Right);
  EXPECT_EQ(Focused(), "Menu");
  paused.SetActive(false);
  Step();
  EXPECT_EQ(Focused(), "Pause");
}

TEST_F(Navigation, AtTheControlsTheMenuKeysDriveAndNoFocusShows) {
  nav.heldControls = {Spawn<Pedal>("probe").TypeName()};
  MakeButton(canvas, "Pause", {1100, 600});
  SceneObject& pedals = engine.CreateObject("KartCanvas");
  pedals.AddComponent<Canvas>();
  Rect(pedals, "Brake", {900, 50}, {150, 150}).sceneObject().AddComponent<Pedal>();
  Tap(Key::Up);
  Tap(Key::Return);
  EXPECT_EQ(Focused(), "none");
  EXPECT_TRUE(target.calls.empty());
  // Under the pause panel the pedals are covered: the keys work the panel.
  SceneObject& paused = Panel("LevelPausePanal");
  MakeButton(paused, "Resume", {200, 300});
  MakeButton(paused, "Menu", {700, 300});
  Tap(Key::Up);
  Tap(Key::Return);
  EXPECT_EQ(target.calls, std::vector<std::string>{"Resume"});
}

// The pause key presses the level's own buttons where they stand, so it
// pauses only when a finger could have: not behind the instruction, outcome
// or flicker panels.
TEST_F(Navigation, ThePauseKeyPressesPauseOrResumeOnlyWhenUncovered) {
  MakeButton(canvas, "Pause", {1100, 600});
  SceneObject& paused = Panel("LevelPausePanal");
  MakeButton(paused, "Resume", {200, 300});
  SceneObject& flicker = Panel("FlickerPanal");
  struct Case {
    const char* what;
    bool pause_panel, flicker_panel;
    Key key;
    const char* pressed;
  } cases[] = {
      {"playing: Escape pauses", false, false, Key::Escape, "Pause"},
      {"playing: P pauses", false, false, Key::P, "Pause"},
      {"paused: Escape resumes", true, false, Key::Escape, "Resume"},
      {"behind the flicker panel: nothing", false, true, Key::Escape, ""},
      {"paused behind the flicker panel: nothing", true, true, Key::P, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paused.SetActive(c.pause_panel);
    flicker.SetActive(c.flicker_panel);
    target.calls.clear();
    Tap(c.key);
    EXPECT_EQ(target.calls, *c.pressed ? std::vector<std::string>{c.pressed} : std::vector<std::string>{});
  }
  // Losing the window's focus pauses, but never resumes.
  paused.SetActive(false);
  flicker.SetActive(false);
  target.calls.clear();
  EXPECT_TRUE(nav.PressPause());
  paused.SetActive(true);
  EXPECT_FALSE(nav.PressPause());
  EXPECT_EQ(target.calls, std::vector<std::string>{"Pause"});
}

}  // namespace
