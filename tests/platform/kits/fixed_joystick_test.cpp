// The on-screen joystick: (0, 0) at rest, a unit-circle value while a pointer
// that pressed it drags, (0, 0) again on release.

#include <gtest/gtest.h>

#include "platform/kits/kits_fixture.h"
#include "platform/ui/ui.h"

namespace kitstest {
namespace {

using platform::FixedJoystick;
using platform::PointerEvent;

// Puts one joystick on a canvas, with a known centre and radius so that expected values can be
// worked out by hand. Tests either call the pointer handlers directly, with id -1 for the mouse,
// or go through Input and the UI.
class Joystick : public KitsFixture {
 protected:
  FixedJoystick* stick = nullptr;
  // The stick's centre on the reference screen.
  const glm::vec2 centre{200.0f, 150.0f};

  void SetUp() override {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    SceneObject& o = engine.CreateChild(canvas, "Joystick");
    auto& rect = o.AddComponent<platform::UIRect>();
    rect.anchor = {0, 0};
    // With the pivot in the middle, the offset places the rectangle's centre, so it matches the
    // point the tests measure from.
    rect.pivot = {0.5f, 0.5f};
    rect.offset = centre;
    rect.size = {200, 200};
    stick = &o.AddComponent<FixedJoystick>();
    // The rim is 80 pixels out, inside the 200 pixel square, so an offset of 40 reads 0.5.
    stick->radius = 80.0f;
  }
  // A held stick with pointer id -1 reads this position on the next Step, so a drag is a press
  // followed by a move and a Step.
  void MouseAt(glm::vec2 p) { input().SetMousePosition(p); }
};

TEST_F(Joystick, ReadsZeroAtRest) {
  Step(3);
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  EXPECT_EQ(stick->Horizontal(), 0.0f);
  EXPECT_EQ(stick->Vertical(), 0.0f);
}

// Where the mouse drags to, and what the stick reads there.
struct Drag {
  glm::vec2 offset;  // from the centre, pixels
  // The offset divided by the radius, cut to length 1 with its direction kept: (160, 160) / 80 is
  // (2, 2), which becomes (0.7071, 0.7071).
  glm::vec2 value;
};

class JoystickDrag : public Joystick, public ::testing::WithParamInterface<Drag> {};

TEST_P(JoystickDrag, ReadsTheOffsetOverTheRadiusClampedToTheRim) {
  MouseAt(centre);
  stick->OnPointerDown(PointerEvent{-1, centre});
  MouseAt(centre + GetParam().offset);
  Step();
  EXPECT_NEAR(stick->Horizontal(), GetParam().value.x, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), GetParam().value.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, JoystickDrag,
                         ::testing::Values(Drag{{0, 0}, {0, 0}},             // pressed, not moved
                                           Drag{{80, 0}, {1, 0}},            // the right rim
                                           Drag{{-80, 0}, {-1, 0}},          // the left rim
                                           Drag{{0, 80}, {0, 1}},            // up
                                           Drag{{0, -80}, {0, -1}},          // down
                                           Drag{{40, 0}, {0.5f, 0}},         // half way
                                           Drag{{300, 0}, {1, 0}},           // far past the rim
                                           Drag{{160, 160}, {0.70710677f, 0.70710677f}}));  // diagonal, clamped

TEST_F(Joystick, ReleaseOfTheHoldingPointerReturnsToZero) {
  stick->OnPointerDown(PointerEvent{-1, centre + glm::vec2(80, 0)});
  // The press alone sets the value; no Step is needed before reading it.
  EXPECT_EQ(stick->Direction(), glm::vec2(1, 0));
  stick->OnPointerUp(PointerEvent{3, centre});  // another pointer: still held
  EXPECT_EQ(stick->Direction(), glm::vec2(1, 0));
  stick->OnPointerUp(PointerEvent{-1, centre});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  // Once let go, the stick must ignore the mouse, even when it moves to where a drag would read
  // (0, 1).
  MouseAt(centre + glm::vec2(0, 80));
  Step();
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST_F(Joystick, AFingerIsFollowedByItsIdAndLetGoWhenItLifts) {
  input().SetTouches({{7, centre + glm::vec2(-80, 0)}});
  stick->OnPointerDown(PointerEvent{7, centre + glm::vec2(-80, 0)});
  // Finger 7 has moved from index 0 to index 1, behind a finger on the right rim. Following the
  // index would read (1, 0); following the id reads 40 / 80 = 0.5 upwards.
  input().SetTouches({{2, centre + glm::vec2(80, 0)}, {7, centre + glm::vec2(0, 40)}});
  Step();
  EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f);
  // Finger 7 vanishes with no OnPointerUp call, so the stick has to notice during the Step that
  // its pointer is gone.
  input().SetTouches({{2, centre + glm::vec2(80, 0)}});
  Step();
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST_F(Joystick, DeadZoneReadsZeroNearTheCentre) {
  stick->deadZone = 0.2f;
  // 8 / 80 = 0.1 lies under the dead zone of 0.2 and reads as zero.
  stick->OnPointerDown(PointerEvent{-1, centre + glm::vec2(8, 0)});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  stick->OnPointerDown(PointerEvent{-1, centre});
  MouseAt(centre + glm::vec2(40, 0));
  Step();
  // Past the dead zone the value is not rescaled: 40 / 80 stays 0.5 instead of starting again from
  // 0 at the zone's edge.
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
}

TEST_F(Joystick, SwitchingItOffLetsGo) {
  stick->OnPointerDown(PointerEvent{-1, centre + glm::vec2(80, 0)});
  stick->sceneObject().SetActive(false);
  // Read without a Step, so letting go has to happen as part of the switch-off itself.
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST_F(Joystick, AMousePressThroughTheUIReachesIt) {
  // No handler is called by hand in this test: the mouse button has to reach the stick through the
  // UI system, for the press and for the release.
  engine.Service<platform::UISystem>();
  MouseAt(centre + glm::vec2(0, -40));
  input().SetMouseButton(0, true);
  Step();
  EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-5f);
  input().SetMouseButton(0, false);
  Step();
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

TEST(JoystickWithoutRect, ReportsTheMissingRectangle) {
  farmtest::TestWorld w;
  auto& stick = w.Spawn<FixedJoystick>("Stick");
  // Guard turns the failure into a logged error, so the test can read its text from Errors()
  // instead of having it escape.
  w.engine.Guard(stick, "OnPointerDown", [&] { stick.OnPointerDown(PointerEvent{-1, {0, 0}}); });
  ASSERT_EQ(w.Errors().size(), 1u);
  EXPECT_NE(w.Errors()[0].find("needs a UIRect"), std::string::npos);
}

// Not held by a pointer, the walk keys push the stick all the way; a
// gamepad's stick pushes it as far as it is pushed itself.
TEST_F(Joystick, WalkKeysAndAPadPushItWhileNoPointerHoldsIt) {
  using platform::Action;
  using platform::Key;
  struct Case {
    const char* what;
    std::vector<Key> held;
    // How far the pad pushes the WalkRight action. It is written for every case, so 0.4 does not
    // leak into the next one.
    float pad_right;
    glm::vec2 value;
  } cases[] = {
      {"W", {Key::W}, 0, {0, 1}},
      {"down arrow", {Key::Down}, 0, {0, -1}},
      {"A", {Key::A}, 0, {-1, 0}},
      {"W and D, on the rim", {Key::W, Key::D}, 0, {0.70710677f, 0.70710677f}},
      {"A and D cancel", {Key::A, Key::D}, 0, {0, 0}},
      {"a pad part way", {}, 0.4f, {0.4f, 0}},
      {"nothing", {}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Down}) input().SetKeyHeld(k, false);
    for (Key k : c.held) input().SetKeyHeld(k, true);
    input().SetDeviceAction(Action::WalkRight, c.pad_right);
    Step();
    // Opposite keys cancel to 0, and W with D gives (1, 1), which is cut back to the rim. The
    // pad's 0.4 is inside the rim and stays as it is.
    EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-5f);
  }
  // A pointer on the stick wins over the keys.
  input().SetKeyHeld(Key::W, true);
  // W alone would read (0, 1). The pointer 40 pixels to the right must replace that with (0.5, 0),
  // not add to it.
  MouseAt(centre + glm::vec2(40, 0));
  stick->OnPointerDown(PointerEvent{-1, centre + glm::vec2(40, 0)});
  Step();
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace kitstest
