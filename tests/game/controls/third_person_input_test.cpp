// The on-foot input: joystick to the character controller, and the
// third-person camera placed and aimed from the drag heading.

#include <gtest/gtest.h>

#include <cmath>

#include "game/controls/fixed_touch_field.h"
#include "game/controls/gr_cam_rotate.h"
#include "game/controls/third_person_input.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using glm::vec2;
using glm::vec3;
using platform::PointerEvent;
using platform::SceneObject;

// Compares each component separately, so a failure names the axis that is off; the tolerance is
// per axis, not a distance between the points.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Wires one character's input to a real joystick, drag field and camera, so that tests feed in
// pointer positions and read the results from the controller and the camera's transform.
class ThirdPersonInputTest : public farmtest::EngineFixture {
 protected:
  const vec3 kCharacterAt{10.0f, 0.0f, -5.0f};
  platform::Input& input = engine.Service<platform::Input>();
  // The field updates before the character's input, as the scene orders them.
  game::FixedTouchField& field = Spawn<game::FixedTouchField>("TouchField");
  platform::FixedJoystick& joystick = Spawn<platform::FixedJoystick>("Joystick");
  SceneObject& camera_object = engine.CreateObject("TPS Camera");
  platform::Camera& camera = camera_object.AddComponent<platform::Camera>();
  SceneObject& character = engine.CreateObject("Player");
  platform::ThirdPersonController* controller = nullptr;
  game::ThirdPersonInput* tpi = nullptr;

  // The stick's rect is 160 wide, which gives it a reach of 80 pixels from its centre; the
  // joystick tests take their expected values from that.
  void SetUp() override {
    // The stick at the bottom left (centre 150, 150); the drag field over the right half.
    auto& stick_rect = joystick.sceneObject().AddComponent<platform::UIRect>();
    stick_rect.anchor = {0, 0};
    stick_rect.offset = {150, 150};
    stick_rect.size = {160, 160};
    auto& field_rect = field.sceneObject().AddComponent<platform::UIRect>();
    field_rect.anchor = {1, 0.5f};
    field_rect.pivot = {1, 0.5f};
    field_rect.size = {640, 720};
    camera_object.SetTag("MainCamera");
    character.transform().SetPosition(kCharacterAt);
    controller = &character.AddComponent<platform::ThirdPersonController>();
    tpi = &character.AddComponent<game::ThirdPersonInput>();
    tpi->LeftJoystick = &joystick;
    tpi->TouchField = &field;
    tpi->tps = &camera;
  }

  // A horizontal mouse drag of `pixels`, over one frame.
  void Drag(float pixels) {
    // Pointer id -1 makes the field follow the mouse. The press comes before the move so that the
    // whole distance falls into the one stepped frame, and the release afterwards lets a further
    // Drag start again from 600. The 40 pixel rise is there to show that vertical movement adds
    // nothing to the heading.
    input.SetMousePosition({600, 300});
    field.OnPointerDown(PointerEvent{-1, {600, 300}});
    input.SetMousePosition({600 + pixels, 340});
    Step();
    field.OnPointerUp(PointerEvent{});
  }

  // Taken relative to the character, so expectations don't depend on where it stands.
  vec3 CameraOffset() const { return camera_object.transform().position() - character.transform().position(); }
};

TEST_F(ThirdPersonInputTest, CameraStartsBehindAndAboveTheCharacterLookingDownAtIt) {
  Step();
  ExpectNear(CameraOffset(), vec3(0, 3, 4));
  // From (0, 3, 4) towards (0, 2, 0): down by atan(1/4) and towards -z.
  const vec3 forward = camera_object.transform().forward();
  ExpectNear(forward, glm::normalize(vec3(0, -1, -4)));
  EXPECT_NEAR(glm::degrees(std::asin(-forward.y)), 14.036f, 1e-3f);
}

TEST_F(ThirdPersonInputTest, HundredPixelDragTurnsTheHeadingTwentyDegrees) {
  Drag(100.0f);
  // The heading gains 0.2 degrees per pixel: 100 pixels give 20 degrees.
  EXPECT_NEAR(tpi->cameraAngle(), 20.0f, 1e-4f);
  const float a = glm::radians(20.0f);
  // The camera circles at radius 4 and height 3, starting on +z; at 20 degrees the offset is about
  // (1.368, 3, 3.759).
  ExpectNear(CameraOffset(), vec3(4 * std::sin(a), 3, 4 * std::cos(a)));
}

TEST_F(ThirdPersonInputTest, AtHeadingNinetyTheCameraStandsOnPlusX) {
  // 450 pixels at 0.2 degrees each make 90, where the sine is 1 and the cosine 0, so the whole
  // radius lies along x.
  Drag(450.0f);
  ExpectNear(CameraOffset(), vec3(4, 3, 0));
  ExpectNear(camera_object.transform().forward(), glm::normalize(vec3(-4, -1, 0)));
}

TEST_F(ThirdPersonInputTest, HeadingIsNeverWrappedAndPlacementIsPeriodic) {
  Drag(-300.0f);  // -60
  Drag(-1800.0f);  // -360 more
  // The sum stays at -420 instead of folding back to -60, yet the camera stands where -60 puts it.
  // The placement check below has a wider tolerance because the sine and cosine are taken of a
  // larger angle.
  EXPECT_NEAR(tpi->cameraAngle(), -360.0f - 60.0f, 1e-3f);
  const float a = glm::radians(-60.0f);
  ExpectNear(CameraOffset(), vec3(4 * std::sin(a), 3, 4 * std::cos(a)), 1e-3f);
}

TEST_F(ThirdPersonInputTest, HoldingStillOrDraggingVerticallyLeavesTheHeading) {
  input.SetMousePosition({600, 300});
  field.OnPointerDown(PointerEvent{-1, {600, 300}});
  // Ten held frames would expose a field that kept reporting the distance from the press; the 200
  // pixel move after them is purely vertical.
  Step(10);
  input.SetMousePosition({600, 100});
  Step();
  EXPECT_FLOAT_EQ(tpi->cameraAngle(), 0.0f);
}

TEST_F(ThirdPersonInputTest, JoystickAtRestSetsBothControllerInputsToZeroEveryFrame) {
  Step();
  // Values planted by hand show that zero is written on every frame, not merely left over from the
  // start.
  controller->horizontalInput = 0.7f;
  controller->verticalInput = -0.3f;
  Step();
  EXPECT_FLOAT_EQ(controller->horizontalInput, 0.0f);
  EXPECT_FLOAT_EQ(controller->verticalInput, 0.0f);
}

TEST_F(ThirdPersonInputTest, CharacterWithoutControllerIsAFaultEachFrame) {
  SceneObject& bare = engine.CreateObject("Bare");
  auto& bare_input = bare.AddComponent<game::ThirdPersonInput>();
  bare_input.LeftJoystick = &joystick;
  bare_input.TouchField = &field;
  bare_input.tps = &camera;
  Step(2);
  // Two frames give two errors: the fault neither stops the component from updating again nor
  // reaches the other character.
  EXPECT_EQ(Errors().size(), 2u);
  ExpectNear(CameraOffset(), vec3(0, 3, 4));  // the other character's input goes on
}

TEST_F(ThirdPersonInputTest, JoystickValueReachesTheControllerAsItIs) {
  input.SetMousePosition({190, 150});
  joystick.OnPointerDown(PointerEvent{-1, {190, 150}});
  Step();
  // 40 pixels right of the centre, over a reach of 80, is 0.5.
  EXPECT_FLOAT_EQ(controller->horizontalInput, 0.5f);
  EXPECT_FLOAT_EQ(controller->verticalInput, 0.0f);

  input.SetMousePosition({150 - 30, 150 + 100});  // past the rim: the stick clamps, nothing more
  Step();
  // The offset (-30, 100) is about 104 pixels long, past the reach of 80, so the direction is cut
  // to length 1, about (-0.287, 0.958).
  EXPECT_FLOAT_EQ(controller->horizontalInput, joystick.Direction().x);
  EXPECT_FLOAT_EQ(controller->verticalInput, joystick.Direction().y);
  EXPECT_NEAR(glm::length(joystick.Direction()), 1.0f, 1e-5f);
}

TEST_F(ThirdPersonInputTest, TwoFingersWalkAndTurnTheCameraTogether) {
  // This test calls no pointer handler itself: the UI system has to turn the touches into presses
  // on whichever rect lies under each finger.
  engine.Service<platform::UISystem>();
  // Finger 0 holds the stick half way up; finger 1 drags the field.
  input.SetTouches({{0, {150, 190}}, {1, {900, 360}}});
  Step();
  // Finger 1 moves 100 pixels, hence 20 degrees, while finger 0 stays 40 pixels above the stick's
  // centre, hence 0.5.
  input.SetTouches({{0, {150, 190}}, {1, {1000, 360}}});
  Step();

  EXPECT_EQ(field.PointerId, 1);
  EXPECT_NEAR(tpi->cameraAngle(), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(controller->horizontalInput, 0.0f);
  EXPECT_FLOAT_EQ(controller->verticalInput, 0.5f);
  EXPECT_TRUE(Errors().empty());

  input.SetTouches({{0, {150, 190}}});  // the drag finger lifts
  Step();
  // One step is enough for both checks, so the release must reach the field before its own update
  // in that frame.
  EXPECT_FALSE(field.Pressed);
  EXPECT_EQ(field.TouchDist, vec2(0, 0));
}

// ---- the turning rig ------------------------------------------------------------

struct RigCase {
  int frames_per_second;
  float degrees_after_one_second;
};

class GRCamRotateTest : public ::testing::TestWithParam<RigCase> {};

// The turn is a fixed step per frame and is not scaled by frame time: one second gives 60 x 0.3 =
// 18 degrees at 60 frames, but only 30 x 0.3 = 9 at 30.
TEST_P(GRCamRotateTest, TurnsPointThreeDegreesEachFrameAboutItsOwnUp) {
  farmtest::TestWorld world;
  world.frame_time = 1.0f / static_cast<float>(GetParam().frames_per_second);
  SceneObject& rig = world.engine.CreateObject("Rig");
  // Tilting the rig separates its own up from the world's; upright, a turn about either axis would
  // look the same.
  rig.transform().SetLocalEulerAngles(vec3(0, 0, 90));  // its own up lies along world -x
  rig.AddComponent<game::GRCamRotate>();

  world.Step(GetParam().frames_per_second);

  // Turning about its own up leaves that axis where it is and swings forward
  // towards its own right, which lies along world +y.
  ExpectNear(rig.transform().up(), vec3(-1, 0, 0));
  const vec3 forward = rig.transform().forward();
  // Forward starts on +z, which reads as 0 degrees here, and the angle grows as it swings towards
  // +y.
  const float turned = glm::degrees(std::atan2(forward.y, forward.z));
  EXPECT_NEAR(turned, GetParam().degrees_after_one_second, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, GRCamRotateTest,
                         ::testing::Values(RigCase{60, 18.0f}, RigCase{30, 9.0f}),
                         [](const auto& info) { return std::to_string(info.param.frames_per_second) + "fps"; });

}  // namespace
