/*
 * Drives the UI with made-up mouse and touch input and checks which button operations run, which
 * objects hear the pointer, and where rectangles land and draw. Most tests set up a small scene,
 * write to Input, call Step so that the frame handles it, then compare strings that Target,
 * PointerProbe or CoverProbe wrote down in order. Input has to be set before the Step that should
 * see it, and a check made before that Step would find nothing. The slider test needs no engine,
 * and the cover-order test builds a fresh world for each case.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Stands in for a game component whose operations buttons are bound to.
struct Target : Component {
  // One list shared by the three operations, each entry tagged with its operation's name, so a
  // single comparison checks which ran, with what argument and in what order.
  std::vector<std::string> calls;
  void GamePlayUIFunc(std::string name) { calls.push_back("GamePlayUIFunc:" + name); }
  void Level(int index) { calls.push_back("Level:" + std::to_string(index)); }
  void Quit() { calls.push_back("Quit"); }
  // Bindings name their operation by string, and these are the names they are matched against.
  // Renaming one here without changing the bindings turns their calls into warnings.
  static void Describe(Fields<Target>& f) {
    f.call("GamePlayUIFunc", &Target::GamePlayUIFunc).call("Level", &Target::Level).call("Quit", &Target::Quit);
  }
};

// Records the pointer events its object takes.
struct PointerProbe : Component {
  std::vector<std::string> seen;
  void OnPointerDown(const PointerEvent& e) override { seen.push_back(Describe("down", e)); }
  void OnPointerUp(const PointerEvent& e) override { seen.push_back(Describe("up", e)); }
  // Writes an event as, for example, "down -1 150,120". The mouse's events carry the id -1, a
  // touch carries its own. Coordinates are cut to whole numbers, so fractions would not show in a
  // comparison.
  static std::string Describe(const char* what, const PointerEvent& e) {
    return std::string(what) + " " + std::to_string(e.pointerId) + " " + std::to_string(int(e.position.x)) + "," +
           std::to_string(int(e.position.y));
  }
};

// Members are initialised in the order they are declared, after the base class, so `engine` is
// ready when the services and objects are asked for.
class UITest : public farmtest::EngineFixture {
 protected:
  UISystem& ui = engine.Service<UISystem>();
  Input& input = engine.Service<Input>();
  Target& target = Spawn<Target>("GameManager");
  SceneObject& canvas = engine.CreateObject("Canvas");

  void SetUp() override { canvas.AddComponent<Canvas>(); }

  // A rectangle under `parent`, placed by its bottom-left corner.
  UIRect& Rect(SceneObject& parent, const std::string& name, glm::vec2 corner, glm::vec2 size) {
    auto& r = engine.CreateChild(parent, name).AddComponent<UIRect>();
    r.anchor = {0, 0};
    r.pivot = {0, 0};
    r.offset = corner;
    r.size = size;
    return r;
  }
  // The argument is what tells buttons apart in `calls`, as they share one operation. At the
  // default corner the button spans x 100 to 300 and y 100 to 180, which is why the tests click at
  // points such as (150, 120).
  Button& MakeButton(SceneObject& parent, const std::string& name, OpArg arg, glm::vec2 corner = {100, 100}) {
    UIRect& r = Rect(parent, name, corner, {200, 80});
    Button& b = r.sceneObject().AddComponent<Button>();
    b.onClick.push_back(OperationBinding{Ref<Component>(&target), "GamePlayUIFunc", std::move(arg)});
    return b;
  }
  // Press and release fall in separate frames, one Step each. The position is written before the
  // button state so that each change happens at the intended point.
  void Click(glm::vec2 down, glm::vec2 up) {
    input.SetMousePosition(down);
    input.SetMouseButton(0, true);
    Step();
    input.SetMousePosition(up);
    input.SetMouseButton(0, false);
    Step();
  }
};

// ---- buttons ---------------------------------------------------------------

TEST_F(UITest, PressCallsEveryBindingInOrderWithItsFixedArgument) {
  Button& b = MakeButton(canvas, "Skip", std::string("Skip"));
  b.onClick.push_back(OperationBinding{Ref<Component>(&target), "Level", 13});
  // Quit takes no argument, so its binding carries an empty one.
  b.onClick.push_back(OperationBinding{Ref<Component>(&target), "Quit", {}});
  EXPECT_TRUE(b.Press());
  EXPECT_EQ(target.calls, (std::vector<std::string>{"GamePlayUIFunc:Skip", "Level:13", "Quit"}));
  EXPECT_EQ(b.presses(), 1);
}

TEST_F(UITest, ButtonThatIsNotLiveOrLockedCallsNothing) {
  struct Case {
    const char* what;
    // Gets both the button and its panel, since a button can be put out of action by its own state
    // or by an inactive parent.
    void (*make_dead)(Button&, SceneObject& panel);
  } cases[] = {
      {"locked", [](Button& b, SceneObject&) { b.interactable = false; }},
      {"own object inactive", [](Button& b, SceneObject&) { b.sceneObject().SetActive(false); }},
      {"panel inactive", [](Button&, SceneObject& panel) { panel.SetActive(false); }},
      {"component disabled", [](Button& b, SceneObject&) { b.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& panel = engine.CreateChild(canvas, std::string("Panel ") + c.what);
    Button& b = MakeButton(panel, "Restart", std::string("Restart"));
    c.make_dead(b, panel);
    target.calls.clear();
    // Both ways in are tried: a direct Press must report failure, and a real click on the same
    // button must not reach the target either.
    EXPECT_FALSE(b.Press());
    Click({150, 120}, {150, 120});
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(b.presses(), 0);
    // The buttons of all the cases stand on the same spot. Hiding this panel keeps its button from
    // lying in the way of the next case's click.
    panel.SetActive(false);
  }
}

TEST_F(UITest, BindingThatCannotBeCalledWarnsAndTheOthersStillRun) {
  Button& b = MakeButton(canvas, "Odd", 5);  // an int for a string operation
  b.onClick.push_back(OperationBinding{Ref<Component>(&target), "NoSuchOperation", {}});
  b.onClick.push_back(OperationBinding{Ref<Component>(), "Quit", {}});  // target gone
  // The one good binding comes last, so its call shows that the three failures before it did not
  // end the loop. Press still returns true, and each failed binding logs one warning.
  b.onClick.push_back(OperationBinding{Ref<Component>(&target), "Level", 2});
  EXPECT_TRUE(b.Press());
  EXPECT_EQ(target.calls, std::vector<std::string>{"Level:2"});
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 3);
}

TEST_F(UITest, PressButtonFindsButtonsByPathOrName) {
  SceneObject& panel = engine.CreateChild(canvas, "InstructionPanal");
  MakeButton(panel, "Skip", std::string("Skip"));
  EXPECT_TRUE(ui.PressButton("Canvas/InstructionPanal/Skip"));
  EXPECT_TRUE(ui.PressButton("Skip"));
  // The panel exists but carries no button, which is told apart from a path that leads to no
  // object at all.
  EXPECT_EQ(ui.TryPressButton("Canvas/InstructionPanal"), PressResult::NoButton);
  EXPECT_EQ(ui.TryPressButton("Canvas/Missing"), PressResult::NoObject);
  panel.SetActive(false);
  // A full path still finds an object under an inactive panel, so the result is NotLive here,
  // while the search by bare name below does not find it.
  EXPECT_EQ(ui.TryPressButton("Canvas/InstructionPanal/Skip"), PressResult::NotLive);
  EXPECT_EQ(ui.TryPressButton("Skip"), PressResult::NoObject);  // names find live objects only
  EXPECT_EQ(target.calls.size(), 2u);
}

// ---- pointers --------------------------------------------------------------

TEST_F(UITest, MousePressAndReleaseOverAButtonClicksIt) {
  MakeButton(canvas, "Pause", std::string("Pause"));
  Click({150, 120}, {160, 130});
  EXPECT_EQ(target.calls, std::vector<std::string>{"GamePlayUIFunc:Pause"});
}

TEST_F(UITest, ReleaseAwayFromTheButtonDoesNotClick) {
  Button& b = MakeButton(canvas, "Pause", std::string("Pause"));
  auto& probe = b.sceneObject().AddComponent<PointerProbe>();
  // The release point lies outside the button, whose right edge is at x 300, so there is an up
  // event but no click.
  Click({150, 120}, {900, 600});
  EXPECT_TRUE(target.calls.empty());
  // The pointer still comes up to the object it went down on.
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"down -1 150,120", "up -1 900,600"}));
  Click({900, 600}, {150, 120});  // pressed elsewhere, released over it
  EXPECT_TRUE(target.calls.empty());
}

TEST_F(UITest, TouchComesUpWithItsIdAtItsLastPosition) {
  // Covers the left half of the 1280 wide screen, x 0 to 640, so the touch at x 900 misses it and
  // must leave no entry.
  auto& field = Rect(canvas, "TouchField", {0, 0}, {640, 720}).sceneObject().AddComponent<PointerProbe>();
  input.TouchDown(0, {900, 100});  // over nothing
  input.TouchDown(3, {100, 100});
  Step();
  input.TouchMove(3, {300, 200});
  input.SetMousePosition({1000, 700});  // the mouse is elsewhere
  Step();
  // Lifting a touch gives no position, so the up event has to use the last one known for that id,
  // (300, 200) from the move, and not the mouse's.
  input.TouchUp(3);
  Step();
  EXPECT_EQ(field.seen, (std::vector<std::string>{"down 3 100,100", "up 3 300,200"}));
}

TEST_F(UITest, TouchPressAndReleaseClicksLikeTheMouse) {
  MakeButton(canvas, "Resume", std::string("Resume"));
  input.TouchDown(1, {150, 120});
  Step();
  input.TouchUp(1);
  Step();
  EXPECT_EQ(target.calls, std::vector<std::string>{"GamePlayUIFunc:Resume"});
}

// A quick click or a touchpad tap: the press and the release both come
// between two frames. Each is still one click, in the order they happened.
TEST_F(UITest, PressAndReleaseInsideOneFrameClickOnce) {
  Button& b = MakeButton(canvas, "Play", std::string("Play"));
  auto& probe = b.sceneObject().AddComponent<PointerProbe>();
  struct Case {
    const char* what;
    void (*act)(Input&);
    std::vector<std::string> seen;
  } cases[] = {
      {"mouse click",
       [](Input& in) {
         in.SetMousePosition({150, 120});
         in.SetMouseButton(0, true);
         in.SetMouseButton(0, false);
       },
       {"down -1 150,120", "up -1 150,120"}},
      {"tap",
       [](Input& in) {
         in.TouchDown(2, {160, 110});
         in.TouchUp(2);
       },
       {"down 2 160,110", "up 2 160,110"}},
      {"two clicks",
       [](Input& in) {
         in.SetMousePosition({150, 120});
         // After the loop the mouse button is up, just as before it. Comparing its state from
         // frame to frame would miss both clicks; each change has to be kept and replayed in
         // order.
         for (int i = 0; i < 2; ++i) {
           in.SetMouseButton(0, true);
           in.SetMouseButton(0, false);
         }
       },
       {"down -1 150,120", "up -1 150,120", "down -1 150,120", "up -1 150,120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.calls.clear();
    probe.seen.clear();
    c.act(input);
    Step();
    ui.DispatchPointers();  // a second look in the same frame sends nothing again
    Step();
    EXPECT_EQ(probe.seen, c.seen);
    // Every click leaves a down and an up in the probe, so the calls are half the events: four
    // entries for two clicks.
    EXPECT_EQ(target.calls.size(), c.seen.size() / 2);
  }
}

// A touch written at the start of a frame, after the latch (as the
// autopilot does), is seen in the touch list that frame and not again when
// its change is latched on the next.
TEST_F(UITest, TouchSeenInTheListIsNotSentTwice) {
  Button& b = MakeButton(canvas, "Play", std::string("Play"));
  auto& probe = b.sceneObject().AddComponent<PointerProbe>();
  input.TouchDown(5, {150, 120});
  // Called by hand ahead of Step, so the touch is picked up from the list before its change has
  // been latched.
  ui.DispatchPointers();
  Step();
  input.TouchUp(5);
  ui.DispatchPointers();
  Step();
  // One more frame than the release needs, to give a late duplicate the chance to show up.
  Step();
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"down 5 150,120", "up 5 150,120"}));
  EXPECT_EQ(target.calls.size(), 1u);
}

TEST_F(UITest, LabelOnAButtonPassesThePressToTheButton) {
  Button& b = MakeButton(canvas, "Next", std::string("Next"));
  // Placed from the button's own corner and of the same size, so the label hides the whole button
  // and is what the hit test finds. The press reaches the button because PointerReceiver goes from
  // the label to the object that takes it.
  UIRect& label = Rect(b.sceneObject(), "Label", {0, 0}, {200, 80});
  label.sceneObject().AddComponent<Text>().text = "NEXT";
  EXPECT_EQ(ui.HitTest({150, 120}), &label);
  EXPECT_EQ(UISystem::PointerReceiver(label), &b.sceneObject());
  Click({150, 120}, {150, 120});
  EXPECT_EQ(target.calls, std::vector<std::string>{"GamePlayUIFunc:Next"});
}

// A button under two possible covers: a panel on a second canvas made after
// the button's, and a sibling panel after the button on its own canvas.
struct CoverLayout {
  // References into the live scene, so whatever a case's `arrange` changes takes effect in the
  // world about to be clicked.
  UIRect& overlay_panel;
  Canvas& overlay_canvas;
  UIRect& sibling_panel;
};

TEST(UITopmost, TopmostRectangleTakesThePress) {
  struct Case {
    const char* what;
    void (*arrange)(CoverLayout&);
    bool clicked;
  } cases[] = {
      {"a later canvas covers the button", [](CoverLayout&) {}, false},
      {"the cover lets presses through", [](CoverLayout& l) { l.overlay_panel.raycastTarget = false; }, true},
      {"the cover's canvas sorts below", [](CoverLayout& l) { l.overlay_canvas.sortingOrder = -1; }, true},
      {"the cover is inactive", [](CoverLayout& l) { l.overlay_panel.sceneObject().SetActive(false); }, true},
      {"a later sibling covers the button",
       [](CoverLayout& l) {
         // The overlay covers the button unless a case changes it. It is switched off here so that
         // the result depends on the sibling alone.
         l.overlay_canvas.sceneObject().SetActive(false);
         l.sibling_panel.sceneObject().SetActive(true);
       },
       false},
      {"the sibling's order puts it below",
       [](CoverLayout& l) {
         l.overlay_canvas.sceneObject().SetActive(false);
         l.sibling_panel.sceneObject().SetActive(true);
         l.sibling_panel.order = -1;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so that no canvas, cover or held button is carried over from the
    // one before.
    farmtest::TestWorld world;
    Engine& e = world.engine;
    auto& target = world.Spawn<Target>("GameManager");
    Input& input = e.Service<Input>();
    e.Service<UISystem>();
    SceneObject& root = e.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    e.CreateChild(root, "Button").AddComponent<UIRect>().sceneObject().AddComponent<Button>().onClick.push_back(
        OperationBinding{Ref<Component>(&target), "Quit", {}});
    SceneObject& sibling = e.CreateChild(root, "Cover");
    sibling.AddComponent<Image>();
    // Starts hidden, so the cases about the overlay are not decided by this cover; the sibling
    // cases switch it on.
    sibling.SetActive(false);
    SceneObject& overlay = e.CreateObject("Overlay");
    SceneObject& overlay_panel = e.CreateChild(overlay, "Panel");
    overlay_panel.AddComponent<Image>();
    CoverLayout layout{overlay_panel.AddComponent<UIRect>(), overlay.AddComponent<Canvas>(),
                       sibling.AddComponent<UIRect>()};
    c.arrange(layout);
    // The centre of the 1280 by 720 screen. No rectangle here is given a place or size, so the
    // test relies on the default ones reaching this point.
    input.SetMousePosition({640, 360});
    input.SetMouseButton(0, true);
    world.Step();
    input.SetMouseButton(0, false);
    world.Step();
    EXPECT_EQ(target.calls.size(), c.clicked ? 1u : 0u);
  }
}

TEST_F(UITest, DrawOrderFollowsCanvasesThenHierarchyThenOrder) {
  SceneObject& top = engine.CreateObject("Top");
  // Made before A and B yet expected last: the canvas's sortingOrder of 5 outweighs the order of
  // creation.
  top.AddComponent<Canvas>().sortingOrder = 5;
  UIRect& a = Rect(canvas, "A", {0, 0}, {10, 10});
  UIRect& b = Rect(canvas, "B", {0, 0}, {10, 10});
  UIRect& a1 = Rect(a.sceneObject(), "A1", {0, 0}, {10, 10});
  UIRect& t = Rect(top, "T", {0, 0}, {10, 10});
  a.order = 1;  // A and its child now draw after B
  EXPECT_EQ(ui.DrawOrder(), (std::vector<UIRect*>{&b, &a, &a1, &t}));
}

TEST_F(UITest, ScreenRectanglesFollowAnchorsPivotsAndParents) {
  struct Case {
    const char* what;
    glm::vec2 anchor, pivot, offset, size;
    // Left, bottom, width and height. Each corner is anchor times parent size, plus offset, minus
    // pivot times own size. Top right: 1280 - 10 - 100 = 1170 across and 720 - 10 - 50 = 660 up.
    glm::vec4 expected;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      {"top right corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      {"bottom left", {0, 0}, {0, 0}, {20, 30}, {10, 10}, {20, 30, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& r = engine.CreateChild(canvas, c.what).AddComponent<UIRect>();
    r.anchor = c.anchor;
    r.pivot = c.pivot;
    r.offset = c.offset;
    r.size = c.size;
    EXPECT_EQ(r.ScreenRect(), c.expected);
  }
  // A child anchors in its parent's rectangle, not the screen's.
  UIRect& panel = Rect(canvas, "Panel", {100, 100}, {400, 200});
  auto& child = engine.CreateChild(panel.sceneObject(), "Child").AddComponent<UIRect>();
  child.anchor = {1, 0};
  child.pivot = {1, 0};
  child.size = {50, 20};
  // The anchor is the panel's bottom-right corner at x 100 + 400 = 500, and the pivot takes off
  // the child's full width of 50, giving 450.
  EXPECT_EQ(child.ScreenRect(), glm::vec4(450, 100, 50, 20));
  EXPECT_EQ(canvas.AddComponent<UIRect>().ScreenRect(), glm::vec4(0, 0, 1280, 720));
}

TEST(Slider, NormalizedValueStaysInTheBar) {
  Slider s;
  s.minValue = 0;
  s.maxValue = 259;
  // 129.5 of 259 is exactly half. 300 and -4 lie outside the range and must be held at 1 and 0, so
  // that a bar is never overfilled or negative.
  for (auto [value, expected] : {std::pair{0.f, 0.f}, {129.5f, 0.5f}, {259.f, 1.f}, {300.f, 1.f}, {-4.f, 0.f}}) {
    s.value = value;
    EXPECT_FLOAT_EQ(s.normalizedValue(), expected) << value;
  }
  // An empty range, where dividing by its width would be dividing by zero. The value is still -4
  // from the loop, and the answer must be a plain 0.
  s.maxValue = s.minValue;
  EXPECT_EQ(s.normalizedValue(), 0.0f);
}

}  // namespace

// ---- a cover over the UI (the ad networks' screen) -------------------------------

// Takes the pointer inside its rectangle and writes down each release.
struct CoverProbe : ScreenCover {
  glm::vec4 rect;
  std::vector<std::string> releases;
  explicit CoverProbe(glm::vec4 r) : rect(r) {}
  bool TakesPointerAt(glm::vec2 p) override { return UIRect::ContainsPoint(rect, p); }
  // Gets the point where the pointer went down as well as where it came up, and logs both as
  // "150,120 -> 160,130".
  void PointerReleased(glm::vec2 down, glm::vec2 up) override {
    releases.push_back(std::to_string(int(down.x)) + "," + std::to_string(int(down.y)) + " -> " +
                       std::to_string(int(up.x)) + "," + std::to_string(int(up.y)));
  }
};

TEST_F(UITest, APointerThatGoesDownOnTheCoverIsTheCoversUntilItComesUp) {
  Button& b = MakeButton(canvas, "Pause", std::string("Pause"));
  auto& probe = b.sceneObject().AddComponent<PointerProbe>();
  // Spans x 100 to 200 and y 100 to 150, leaving the rest of the button free. The test keeps its
  // own pointer to the cover to read the releases afterwards.
  auto cover = std::make_shared<CoverProbe>(glm::vec4(100, 100, 100, 50));  // over the button's lower left
  ui.SetCover(cover);
  Click({150, 120}, {160, 130});
  input.TouchDown(2, {120, 110});
  Step();
  input.TouchMove(2, {250, 150});  // off the cover, over the button
  Step();
  // The cover is told of this release although (250, 150) is outside it: the owner is settled
  // where the pointer goes down, not where it ends.
  input.TouchUp(2);
  Step();
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(probe.seen.empty()) << "the button under the cover hears nothing of those pointers";
  EXPECT_EQ(cover->releases, (std::vector<std::string>{"150,120 -> 160,130", "120,110 -> 250,150"}));

  // Beside the cover the button works as before.
  Click({250, 160}, {250, 160});
  EXPECT_EQ(target.calls, std::vector<std::string>{"GamePlayUIFunc:Pause"});
  // Still the two earlier releases: the click at x 250 began beyond the cover's right edge at 200,
  // so the cover is not told of it.
  EXPECT_EQ(cover->releases.size(), 2u);
}
