// The vehicle on raycast wheels: it settles on the road, accelerates to its
// top speed, brakes, turns without flipping, drives over trigger pads with
// every wheel down, and stops and stays while held.

#include <gtest/gtest.h>

#include "platform/kits/kits_fixture.h"

namespace kitstest {
namespace {

using platform::RigidbodyConstraints;
using Lines = std::vector<std::string>;

class Vehicle : public KitsFixture {
 protected:
  VehicleController* car = nullptr;

  void SetUp() override {
    Road();
    car = &KitsFixture::Vehicle();
    StepSeconds(1.5);  // settle on the suspension
  }
  Rigidbody& body() { return *car->sceneObject().GetComponent<Rigidbody>(); }
  glm::vec3 where() { return car->transform().position(); }
  float UpY() { return car->transform().up().y; }
  void LetGoOfEveryKey() {
    for (int k = 0; k < static_cast<int>(platform::Key::Count); ++k) input().SetKeyHeld(platform::Key(k), false);
  }
  void Drive(float throttle, float brake, float steer, double seconds) {
    car->SetInputs(throttle, brake, steer);
    StepSeconds(seconds);
  }
};

TEST_F(Vehicle, SettlesOnFourWheelsWithTheBodyClearOfTheRoad) {
  EXPECT_EQ(car->wheelsOnGround(), 4);
  // Wheels of 0.5 m on 0.4 m of suspension under a body 0.5 m below its centre.
  EXPECT_GT(where().y, 1.0f);
  EXPECT_LT(where().y, 1.5f);
  EXPECT_NEAR(UpY(), 1.0f, 1e-3f);
  EXPECT_NEAR(car->speed(), 0.0f, 0.05f);
}

TEST_F(Vehicle, ThrottleAcceleratesForwardUpToTheTopSpeed) {
  Drive(1, 0, 0, 2.0);
  EXPECT_GT(car->speed(), 5.0f);
  EXPECT_GT(where().z, 4.0f);
  EXPECT_NEAR(where().x, 0.0f, 0.05f);
  Drive(1, 0, 0, 12.0);
  EXPECT_GT(car->speed(), car->maxSpeed - 1.5f);
  EXPECT_LT(car->speed(), car->maxSpeed + 0.5f);
}

TEST_F(Vehicle, NegativeThrottleReversesAtHalfTheTopSpeed) {
  Drive(-1, 0, 0, 10.0);
  EXPECT_LT(car->speed(), -5.0f);
  EXPECT_GT(car->speed(), -0.5f * car->maxSpeed - 0.5f);
  EXPECT_LT(where().z, -10.0f);
}

TEST_F(Vehicle, BrakeStopsItBeforeItBacksUp) {
  Drive(1, 0, 0, 8.0);
  ASSERT_GT(car->speed(), 19.5f);
  // The default brake stops it from top speed in about 1.6 s: far harder
  // than the engine could pull it back, so the brake is braking, not reversing.
  Drive(0, 1, 0, 1.0);
  EXPECT_LT(car->speed(), 9.0f);
  // While it still rolls forward faster than a crawl it never goes back.
  float last_z = where().z;
  while (car->speed() > 0.5f) {
    Drive(0, 1, 0, 0.02);
    EXPECT_GE(where().z, last_z - 1e-4f);
    last_z = where().z;
  }
  EXPECT_LT(car->speed(), 0.5f);
}

TEST_F(Vehicle, BrakeHeldAtAStandstillReversesUpToHalfTheTopSpeed) {
  const glm::vec3 stood = where();
  Drive(0, 1, 0, 2.0);
  EXPECT_LT(where().z, stood.z - 2.0f);
  EXPECT_NEAR(where().x, stood.x, 0.05f);
  EXPECT_LT(car->speed(), -1.0f);
  Drive(0, 1, 0, 10.0);
  EXPECT_LT(car->speed(), -5.0f);
  EXPECT_GT(car->speed(), -0.5f * car->maxSpeed - 0.5f);
}

TEST_F(Vehicle, LettingGoWhileReversingStopsIt) {
  Drive(0, 1, 0, 2.0);
  ASSERT_LT(car->speed(), -3.0f);
  // Coasting alone would roll on for many seconds.
  Drive(0, 0, 0, 1.5);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
  const glm::vec3 stopped = where();
  Drive(0, 0, 0, 2.0);
  EXPECT_NEAR(glm::length(where() - stopped), 0.0f, 0.05f);
}

TEST_F(Vehicle, ThrottleWhileReversingBrakesFirstThenDrivesForward) {
  Drive(0, 1, 0, 1.0);
  ASSERT_LT(car->speed(), -3.0f);
  // The engine alone would need most of a second to undo 3 m/s or more.
  Drive(1, 0, 0, 0.4);
  EXPECT_GT(car->speed(), -0.6f);
  Drive(1, 0, 0, 2.0);
  EXPECT_GT(car->speed(), 4.0f);
}

TEST_F(Vehicle, ReleasedItCoastsToAStop) {
  Drive(1, 0, 0, 2.0);
  Drive(0, 0, 0, 30.0);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
}

TEST_F(Vehicle, PositiveSteerTurnsRightAndKeepsItUpright) {
  Drive(0.6f, 0, 1, 3.0);
  const float heading = car->transform().eulerAngles().y;
  EXPECT_GT(heading, 20.0f);
  EXPECT_LT(heading, 180.0f);
  EXPECT_GT(where().x, 1.0f);
  EXPECT_GT(UpY(), 0.95f);
  Drive(0.6f, 0, -1, 6.0);
  EXPECT_GT(UpY(), 0.95f);
  EXPECT_EQ(car->wheelsOnGround(), 4);
}

TEST_F(Vehicle, FullLockAtTopSpeedDoesNotFlip) {
  Drive(1, 0, 0, 12.0);
  for (int i = 0; i < 6; ++i) {
    Drive(1, 0, i % 2 ? -1.0f : 1.0f, 1.5);
    EXPECT_GT(UpY(), 0.8f) << "turn " << i;
  }
  Drive(0, 1, 0, 4.0);
  EXPECT_GT(UpY(), 0.99f);
  EXPECT_EQ(car->wheelsOnGround(), 4);
}

TEST_F(Vehicle, DrivesOverATriggerPadWithEveryWheelDown) {
  // A trigger standing on the road, as checkpoints and "Work" pads do: the
  // wheels' rays start inside it.
  SceneObject& pad = engine.CreateObject("Pad");
  pad.transform().SetLocalPosition({0, 1.0f, 30});
  auto& box = pad.AddComponent<BoxCollider>();
  box.SetSize({8, 2.0f, 6});
  box.SetTrigger(true);
  Listen(pad);
  car->SetInputs(0.5f, 0, 0);
  int fewest_wheels = 4;
  for (int i = 0; i < 600 && where().z < 45.0f; ++i) {
    Step();
    fewest_wheels = std::min(fewest_wheels, car->wheelsOnGround());
  }
  EXPECT_EQ(fewest_wheels, 4);
  EXPECT_EQ(journal, (Lines{"Pad enter Tractor", "Pad exit Tractor"}));
  EXPECT_GT(UpY(), 0.99f);
}

// Held through its body, as a pick-up (kinematic) or a gate (frozen) holds it.
struct Hold {
  const char* name;
  void (*hold)(Rigidbody&);
  void (*release)(Rigidbody&);
};

class VehicleHeld : public Vehicle, public ::testing::WithParamInterface<Hold> {};

TEST_P(VehicleHeld, StopsAndStaysWhileHeldThenDrivesAgain) {
  Drive(1, 0, 0, 2.0);
  GetParam().hold(body());
  Step();
  const glm::vec3 held_at = where();
  Drive(1, 0, 1, 2.0);
  EXPECT_EQ(where(), held_at);
  EXPECT_NEAR(glm::length(body().velocity()), 0.0f, 1e-4f);
  GetParam().release(body());
  Drive(1, 0, 0, 2.0);
  EXPECT_GT(car->speed(), 4.0f);
  EXPECT_GT(UpY(), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VehicleHeld,
    ::testing::Values(Hold{"Kinematic", [](Rigidbody& rb) { rb.SetKinematic(true); },
                           [](Rigidbody& rb) { rb.SetKinematic(false); }},
                      Hold{"FreezeAll", [](Rigidbody& rb) { rb.SetConstraints(RigidbodyConstraints::FreezeAll); },
                           [](Rigidbody& rb) { rb.SetConstraints(RigidbodyConstraints::None); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vehicle, PlacedAtRoadLevelItRisesOntoItsWheelsWithoutHittingTheRoad) {
  // A pick-up puts the vehicle at a point on the road while it is kinematic.
  Listen(car->sceneObject());
  Drive(1, 0, 0, 1.0);
  body().SetKinematic(true);
  car->transform().SetLocalPosition({50, 0, 50});
  car->transform().SetLocalEulerAngles({0, 90, 0});
  StepSeconds(0.5);
  body().SetKinematic(false);
  car->SetInputs(0, 0, 0);
  StepSeconds(1.5);
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_NEAR(where().x, 50.0f, 0.2f);
  EXPECT_NEAR(where().z, 50.0f, 0.2f);
  EXPECT_NEAR(car->transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(Vehicle, ATeleportWhileDrivingStartsFromRestWhereItWasPut) {
  Drive(1, 0, 0, 2.0);
  car->transform().SetLocalPosition({-20, 1.4f, 0});
  car->SetInputs(0, 0, 0);
  StepSeconds(0.1);
  EXPECT_NEAR(where().x, -20.0f, 0.01f);
  EXPECT_NEAR(where().z, 0.0f, 0.05f);
  // Only the suspension still moves it, up and down.
  const glm::vec3 v = body().velocity();
  EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.05f);
}

TEST_F(Vehicle, ReadsTheDriveAxesFromInputUnlessTold) {
  car->useInput = true;
  input().SetAxis(platform::DriveAxis::Throttle, 1.0f);
  input().SetAxis(platform::DriveAxis::Steer, -0.5f);
  Step();
  EXPECT_EQ(car->throttle(), 1.0f);
  EXPECT_EQ(car->steer(), -0.5f);
  EXPECT_EQ(car->brake(), 0.0f);
  car->useInput = false;
  car->SetInputs(0, 1, 0);
  Step();
  EXPECT_EQ(car->throttle(), 0.0f);
  EXPECT_EQ(car->brake(), 1.0f);
}

// The keys drive through the on-screen pedals: on foot, with the pedals off
// screen, the same W that walks the character leaves the vehicle alone.
TEST_F(Vehicle, KeysDriveOnlyThroughTheDriveButtonsOnScreen) {
  car->useInput = true;
  SceneObject& pedals = engine.CreateObject("KartCanvas");
  std::vector<platform::DriveButton*> all;
  auto pedal = [&](const char* name, const char* axis, float value) {
    auto& b = engine.CreateChild(pedals, name).AddComponent<platform::DriveButton>();
    platform::DriveAxisFromName(axis, b.axis);  // as a scene file names it
    b.value = value;
    all.push_back(&b);
  };
  // The pedals a key holds, as the window lights them.
  auto lit = [&] {
    std::string names;
    for (const platform::DriveButton* b : all) {
      if (b->heldAmount() > 0.0f) names += (names.empty() ? "" : " ") + b->sceneObject().name();
    }
    return names;
  };
  pedal("Left", "Steer", -1);
  pedal("Right", "Steer", 1);
  pedal("Brake", "Brake", 1);
  pedal("Accelerate", "Throttle", 1);
  struct Case {
    const char* what;
    std::vector<platform::Key> held;
    bool on_screen;
    float throttle, brake, steer;
    const char* lit;
  } cases[] = {
      {"W", {platform::Key::W}, true, 1, 0, 0, "Accelerate"},
      {"Up and Left", {platform::Key::Up, platform::Key::Left}, true, 1, 0, -1, "Left Accelerate"},
      {"S", {platform::Key::S}, true, 0, 1, 0, "Brake"},
      {"D", {platform::Key::D}, true, 0, 0, 1, "Right"},
      {"W off screen", {platform::Key::W}, false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pedals.SetActive(c.on_screen);
    LetGoOfEveryKey();
    for (platform::Key k : c.held) input().SetKeyHeld(k, true);
    Step(2);  // a pedal's share reaches the axis on the frame after
    EXPECT_EQ(car->throttle(), c.throttle);
    EXPECT_EQ(car->brake(), c.brake);
    EXPECT_EQ(car->steer(), c.steer);
    EXPECT_EQ(lit(), c.lit);
  }
  // S held at a standstill backs up, as the on-screen brake does.
  pedals.SetActive(true);
  LetGoOfEveryKey();
  input().SetKeyHeld(platform::Key::S, true);
  const float stood = where().z;
  StepSeconds(2.0);
  EXPECT_LT(where().z, stood - 2.0f);
}

TEST_F(Vehicle, ADriveButtonHeldOnTheCanvasFeedsItsAxis) {
  car->useInput = true;
  SceneObject& button = engine.CreateObject("Gas");
  auto& drive = button.AddComponent<platform::DriveButton>();
  drive.axis = platform::DriveAxis::Throttle;
  drive.value = 1.0f;
  drive.OnPointerDown({-1, {0, 0}});
  Step(3);
  EXPECT_EQ(car->throttle(), 1.0f);
  EXPECT_TRUE(drive.pressed());
  drive.OnPointerUp({-1, {0, 0}});
  Step(2);
  EXPECT_EQ(car->throttle(), 0.0f);
}

TEST_F(Vehicle, TheOnScreenBrakeHeldAtAStandstillBacksItUp) {
  car->useInput = true;
  auto& brake = engine.CreateObject("Brake").AddComponent<platform::DriveButton>();
  brake.axis = platform::DriveAxis::Brake;
  brake.OnPointerDown({-1, {0, 0}});
  const float stood = where().z;
  StepSeconds(2.0);
  EXPECT_LT(where().z, stood - 2.0f);
  brake.OnPointerUp({-1, {0, 0}});
  StepSeconds(1.5);
  EXPECT_NEAR(car->speed(), 0.0f, 0.1f);
}

TEST(VehicleWithoutBody, ReportsOneErrorAndDoesNothing) {
  farmtest::TestWorld w;
  SceneObject& v = w.engine.CreateObject("Cart");
  v.AddComponent<VehicleController>();
  w.Step(10);
  ASSERT_EQ(w.Errors().size(), 1u);
  EXPECT_NE(w.Errors()[0].find("needs a Rigidbody"), std::string::npos);
}

}  // namespace
}  // namespace kitstest
