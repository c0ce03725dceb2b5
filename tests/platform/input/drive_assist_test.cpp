// Driving assists: hold-free driving and the steering sensitivity turn the
// controls a player makes into what the vehicle gets, frame by frame at a
// fixed frame time; off, they pass everything through.

#include "platform/input/drive_assist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using platform::DriveAssist;
using platform::DriveAssists;
using platform::DriveControls;

// The controls held for a while, and what the vehicle should get in the
// stretch's last frame.
struct Stretch {
  DriveControls made;
  double seconds = 0.0;
  DriveControls expected;
  bool standstill = true;
  platform::DriveTaps taps{};  // pressed for its first frame, held or not
};

constexpr double kTap = 0.1;  // a quick tap of a key or a button
constexpr DriveControls kNothing{};
constexpr DriveControls kThrottle{1.0f, 0.0f, 0.0f};
constexpr DriveControls kBrake{0.0f, 1.0f, 0.0f};

std::string Text(const DriveControls& c) {
  return "throttle " + std::to_string(c.throttle) + ", brake " + std::to_string(c.brake) + ", steer " +
         std::to_string(c.steer);
}

// Plays the stretches one after another and names each whose last frame
// gave other than expected.
void Play(DriveAssist& assist, const std::vector<Stretch>& stretches) {
  double now = 0.0;
  for (size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& s = stretches[i];
    const int frames = static_cast<int>(s.seconds / farmtest::kFrameTime + 0.5);
    DriveControls got;
    for (int f = 0; f < frames; ++f) {
      now += farmtest::kFrameTime;
      got = assist.Step(s.made, f == 0 ? s.taps : platform::DriveTaps{}, s.standstill, now);
    }
    EXPECT_EQ(Text(got), Text(s.expected)) << "stretch " << i;
  }
}

TEST(DriveAssistTest, HoldFreeDrivingTurnsTapsIntoHeldPedals) {
  struct Case {
    const char* what;
    std::vector<Stretch> stretches;
  };
  const Case cases[] = {
      {"a tap of the throttle drives on; the next stops it at once, held or not",
       {{kThrottle, kTap, kThrottle},
        {kNothing, 2.0, kThrottle},
        {kThrottle, 1.0, kNothing},
        {kNothing, 1.0, kNothing}}},
      {"a throttle held and let go drives on as a tap does",
       {{kThrottle, 3.0, kThrottle, false}, {kNothing, 1.0, kThrottle, false}}},
      {"a trigger tapped part way drives on at its deepest",
       {{{0.6f, 0, 0}, kTap, {0.6f, 0, 0}}, {{0.8f, 0, 0}, kTap, {0.8f, 0, 0}}, {kNothing, 1.0, {0.8f, 0, 0}}}},
      {"a trigger touched short of half way is held, not tapped on",
       {{{0.3f, 0, 0}, 1.0, {0.3f, 0, 0}}, {kNothing, 1.0, kNothing}}},
      {"the brake ends driving on and brakes only while held",
       {{kThrottle, kTap, kThrottle, false},
        {kNothing, 1.0, kThrottle, false},
        {kBrake, 0.5, kBrake, false},
        {kNothing, 1.0, kNothing, false}}},
      {"the brake tapped twice at a standstill reverses until tapped again",
       {{kBrake, kTap, kBrake},
        {kNothing, 0.15, kNothing, false},
        {kBrake, kTap, kBrake, false},
        {kNothing, 3.0, kBrake, false},
        {kBrake, kTap, kNothing, false},
        {kNothing, 1.0, kNothing, false}}},
      {"a throttle tap while reversing drives forward instead",
       {{kBrake, kTap, kBrake},
        {kNothing, 0.1, kNothing},
        {kBrake, kTap, kBrake},
        {kNothing, 1.0, kBrake, false},
        {kThrottle, kTap, kThrottle, false},
        {kNothing, 1.0, kThrottle, false}}},
      {"two brake taps too far apart are two brakes",
       {{kBrake, kTap, kBrake}, {kNothing, 0.5, kNothing}, {kBrake, kTap, kBrake}, {kNothing, 1.0, kNothing}}},
      {"two brake taps while moving are two brakes",
       {{kBrake, kTap, kBrake, false},
        {kNothing, 0.1, kNothing, false},
        {kBrake, kTap, kBrake, false},
        {kNothing, 1.0, kNothing, false}}},
      {"taps too quick for any frame to see them held count as taps",
       {{kNothing, 1.0, kThrottle, false, {.throttle = true}},
        {kNothing, 1.0, kNothing, false, {.brake = true}},
        {kNothing, 0.1, kNothing, true, {.brake = true}},
        {kNothing, 1.0, kBrake, false, {.brake = true}},
        {kNothing, 1.0, kBrake, false}}},
      {"a press held and seen down in its own frame is one tap",
       {{kThrottle, kTap, kThrottle, false, {.throttle = true}}, {kNothing, 1.0, kThrottle, false}}},
      {"a throttle tap between two brake taps makes them no double tap",
       {{kBrake, kTap, kBrake}, {kThrottle, kTap, kThrottle}, {kBrake, kTap, kBrake}, {kNothing, 1.0, kNothing}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveAssist assist;
    assist.Set({.hold_free = true});
    Play(assist, c.stretches);
  }
}

TEST(DriveAssistTest, SteeringSensitivityScalesTheShareUpToFullLock) {
  struct Case {
    float sensitivity;
    float made;
    float expected;
  } const cases[] = {
      {1.0f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.75f},  {1.5f, 0.8f, 1.0f}, {1.5f, -0.8f, -1.0f},
      {0.5f, 1.0f, 0.5f}, {0.5f, -1.0f, -0.5f}, {0.7f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sensitivity) + " x " + std::to_string(c.made));
    DriveAssist assist;
    assist.Set({.steering = c.sensitivity});
    // Steering alone leaves the pedals as they are made: held, not tapped on.
    const DriveControls got = assist.Step({1.0f, 0.0f, c.made}, {}, true, 0.1);
    EXPECT_FLOAT_EQ(got.steer, c.expected);
    EXPECT_EQ(assist.Step({0.0f, 0.0f, c.made}, {}, true, 0.2).throttle, 0.0f);
  }
}

TEST(DriveAssistTest, OffEverythingPassesThroughAndTurningItOffLetsGo) {
  DriveAssist assist;
  const DriveControls made{0.6f, 0.3f, -0.7f};
  EXPECT_EQ(assist.Step(made, {}, true, 0.1), made);
  assist.Set({.hold_free = true});
  assist.Step(kThrottle, {}, false, 0.2);
  EXPECT_EQ(assist.Step(kNothing, {}, false, 0.3), kThrottle);
  assist.Set({});
  EXPECT_EQ(assist.Step(kNothing, {}, false, 0.4), kNothing);
  assist.Set({.hold_free = true});
  EXPECT_EQ(assist.Step(kNothing, {}, false, 0.5), kNothing) << "driving on does not come back with the assist";
}

// Drives as a vehicle does: asks for the controls in its Update.
struct Driver : platform::Component {
  std::vector<float> throttle;
  int asks = 1;  // a scene may hold more than one driven vehicle
  void Update() override {
    for (int i = 0; i < asks; ++i) throttle.push_back(engine().Service<platform::Input>().Drive(true).throttle);
  }
};

class InputDriveTest : public farmtest::EngineFixture {
 protected:
  platform::Input& input = engine.Service<platform::Input>();
  Driver& driver = Spawn<Driver>("Driver");

  void TapThrottle() {
    input.SetAxis(platform::DriveAxis::Throttle, 1.0f);
    Step();
    input.SetAxis(platform::DriveAxis::Throttle, 0.0f);
    Step();
  }
};

// However many vehicles ask in a frame, the assist sees the frame once (a
// second asker would otherwise see the tap's frame as a release).
TEST_F(InputDriveTest, TheAssistSeesEachFrameOnceWhoeverAsks) {
  input.SetDriveAssists({.hold_free = true});
  driver.asks = 2;
  TapThrottle();
  EXPECT_EQ(driver.throttle, (std::vector<float>{1, 1, 1, 1}));
}

// Frames with nothing driven (a menu, a new level, walking) let go of what
// was tapped on: the next vehicle does not set off by itself.
TEST_F(InputDriveTest, AFrameWithNothingDrivenLetsGoOfWhatWasTappedOn) {
  input.SetDriveAssists({.hold_free = true});
  TapThrottle();
  Step(3);
  EXPECT_EQ(driver.throttle.back(), 1.0f) << "driven on while driven";
  driver.sceneObject().SetActive(false);
  Step();
  driver.sceneObject().SetActive(true);
  Step();
  EXPECT_EQ(driver.throttle.back(), 0.0f);
}

// The pedals show what hold-free driving holds: what the vehicle got, while
// one is driven.
TEST_F(InputDriveTest, WhatTheAssistsHoldIsThereForThePedalsToShow) {
  EXPECT_EQ(input.assistedDrive(), nullptr) << "the assists off";
  input.SetDriveAssists({.hold_free = true});
  TapThrottle();
  ASSERT_NE(input.assistedDrive(), nullptr);
  EXPECT_EQ(input.assistedDrive()->throttle, 1.0f) << "held on after the tap";
  driver.sceneObject().SetActive(false);
  Step(2);
  EXPECT_EQ(input.assistedDrive(), nullptr) << "nothing driven";
}

TEST_F(InputDriveTest, WithTheAssistsOffTheVehicleGetsTheAxes) {
  input.SetAxis(platform::DriveAxis::Throttle, 0.4f);
  input.SetAxis(platform::DriveAxis::Brake, -0.5f);  // a brake below zero is no brake
  input.SetAxis(platform::DriveAxis::Steer, -0.25f);
  Step();
  EXPECT_EQ(input.Drive(false), (DriveControls{0.4f, 0.0f, -0.25f}));
}

}  // namespace
