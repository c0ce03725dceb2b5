// The camera drag field and the pressed-flag button.

#include <gtest/gtest.h>

#include "game/controls/fixed_button.h"
#include "game/controls/fixed_touch_field.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using glm::vec2;
using platform::PointerEvent;

// Drives the field by hand: finger and mouse positions go into the input service, while presses
// and releases go straight to the field's handlers. Nothing is measured until Step runs a frame,
// so each test sets positions first and reads TouchDist after stepping.
class TouchFieldTest : public farmtest::EngineFixture {
 protected:
  game::FixedTouchField& field = Spawn<game::FixedTouchField>("TouchField");
  platform::Input& input = engine.Service<platform::Input>();

  void Press(int pointer_id, vec2 at) { field.OnPointerDown(PointerEvent{pointer_id, at}); }
  void Release() { field.OnPointerUp(PointerEvent{}); }
  // Replaces the whole touch list. Each finger's id equals its index, so a pointer id also finds
  // the finger by position in the list.
  void Fingers(std::vector<vec2> positions) {
    std::vector<platform::Touch> touches;
    for (size_t i = 0; i < positions.size(); ++i) touches.push_back({static_cast<int>(i), positions[i]});
    input.SetTouches(std::move(touches));
  }
};

TEST_F(TouchFieldTest, DragReportsTheMovementSinceTheLastFrame) {
  Fingers({{400, 300}});
  Press(0, {400, 300});
  Fingers({{430, 290}});
  Step();
  EXPECT_EQ(field.TouchDist, vec2(30, -10)) << "the first frame measures from the press";
  Fingers({{450, 290}});
  Step();
  EXPECT_EQ(field.TouchDist, vec2(20, 0));
  Step();
  EXPECT_EQ(field.TouchDist, vec2(0, 0)) << "held still";
  EXPECT_EQ(field.PointerOld, vec2(450, 290));
}

TEST_F(TouchFieldTest, ReleaseZeroesTheDistanceOnTheNextFrame) {
  Fingers({{100, 100}});
  Press(0, {100, 100});
  Fingers({{150, 100}});
  Step();
  ASSERT_EQ(field.TouchDist, vec2(50, 0));

  Release();
  // The finger moves another 150 pixels after the release, so a field still tracking it would
  // report (150, 0).
  Fingers({{300, 100}});
  Step();

  EXPECT_FALSE(field.Pressed);
  EXPECT_EQ(field.TouchDist, vec2(0, 0));
}

TEST_F(TouchFieldTest, NegativePointerIdTracksTheMouse) {
  // This finger is a decoy: the expected (60, -20) can come only from the mouse.
  Fingers({{900, 900}});
  input.SetMousePosition({200, 200});
  Press(-1, {200, 200});
  input.SetMousePosition({260, 180});
  Step();
  EXPECT_EQ(field.TouchDist, vec2(60, -20));
}

TEST_F(TouchFieldTest, PointerIdPastTheTouchListTracksTheMouseOnThoseFrames) {
  // The second finger pressed the field; the id is read as a list index.
  Fingers({{10, 10}, {500, 400}});
  Press(1, {500, 400});
  Fingers({{10, 10}, {520, 400}});
  Step();
  EXPECT_EQ(field.TouchDist, vec2(20, 0));

  // The first finger lifts: the list is one long, index 1 is stale.
  Fingers({{520, 400}});
  input.SetMousePosition({600, 450});
  Step();
  // The old position carries over from finger to mouse: (600, 450) minus (520, 400) is (80, 50).
  EXPECT_EQ(field.TouchDist, vec2(80, 50));
  EXPECT_EQ(field.PointerOld, vec2(600, 450));
}

TEST_F(TouchFieldTest, NewPressRestartsFromItsOwnPosition) {
  Fingers({{100, 100}});
  Press(0, {100, 100});
  Step();
  Release();
  Step();
  Fingers({{700, 500}});
  Press(0, {690, 500});
  Step();
  // Measured from the press at 690; the earlier drag's (100, 100) would give (600, 400).
  EXPECT_EQ(field.TouchDist, vec2(10, 0));
}

TEST(FixedButtonTest, PressedFromPointerDownToPointerUp) {
  farmtest::TestWorld world;
  auto& button = world.Spawn<game::FixedButton>("Button");
  EXPECT_FALSE(button.Pressed);
  button.OnPointerDown(PointerEvent{3, {10, 10}});
  // The flag must hold through frames that bring no pointer event.
  world.Step(5);
  EXPECT_TRUE(button.Pressed);
  button.OnPointerUp(PointerEvent{3, {10, 10}});
  EXPECT_FALSE(button.Pressed);
}

}  // namespace
