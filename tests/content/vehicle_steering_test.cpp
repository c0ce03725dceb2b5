// How the shipped vehicles answer the steering keys on open, level grass, at
// a walking pace, at a road pace and at their top speed. A player tapping a
// steering key must see the vehicle turn at once and run straight again as
// soon as the key comes up; held, the key must turn it on a circle tight
// enough to reach a gate a few lengths to the side at a walking pace; and a
// full turn of the wheel at top speed must bend the way, not slide the
// vehicle round or roll it over.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/shipped_vehicle_rig.h"
#include "platform/core/trig.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace {

using farmtest::kFrameTime;
using farmtest::ShippedVehicle;

constexpr float kWalkingPace = 1.5f;  // metres per second
constexpr float kRoadPace = 5.0f;
constexpr double kHold = 4.0;    // seconds a key is held for the steady turn
constexpr double kTap = 0.15;    // a short press of a key
constexpr double kSettle = 0.2;  // after a tap, what still counts as its turn
constexpr double kAnswerWithin = 0.5;
constexpr double kStraightWithin = 0.3;
// Held at full lock below road pace, the vehicle comes round within 15 m to
// the side: a gate that far across the road is reached in one turn.
constexpr float kTightestRadius = 7.5f;
// A tap keeps turning the vehicle after its key is up by less than this
// share of its turn.
constexpr float kLateShare = 0.1f;

struct Turn {
  double to_answer = -1.0;    // seconds from key down to 90 % of the steady turn; -1 if never
  double to_straight = -1.0;  // seconds from key up to a tenth of it; -1 if never
  float radius = 0.0f;        // metres, the steady turn at full lock
  float tap = 0.0f;           // degrees a tap turned the vehicle, all told
  float tap_late = 0.0f;      // of which later than kSettle after the key came up
  float lowest_up = 1.0f;     // the lowest the vehicle's up axis pointed (1 upright, -1 on its roof)
};

float HeadingDegrees(const platform::Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(platform::trig::Atan2(f.x, f.z));
}

float DegreesBetween(float from, float to) {
  float d = to - from;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

class VehicleSteering : public farmtest::ShippedVehicleTrack {
 protected:
  platform::VehicleController* car = nullptr;
  Turn turn;

  platform::Rigidbody& Body() { return *car->sceneObject().GetComponent<platform::Rigidbody>(); }
  float YawRate() { return std::fabs(glm::degrees(Body().angularVelocity().y)); }

  // One frame with the throttle eased to hold `pace` (with no pedal the
  // rolling drag stops a vehicle within seconds, so some throttle is always held).
  void Frame(float pace, float steer) {
    const float v = car->speed();
    const float throttle = std::clamp(0.05f + (pace - v) * 0.8f, 0.02f, 1.0f);
    car->SetInputs(v > pace + 1.0f ? 0.0f : throttle, v > pace + 1.0f ? 0.5f : 0.0f, steer);
    Step();
    turn.lowest_up = std::min(turn.lowest_up, car->transform().up().y);
  }
  void Drive(float pace, float steer, double seconds) {
    for (double t = 0.0; t < seconds; t += kFrameTime) Frame(pace, steer);
  }

  // Back at the start of the track heading north, brought up to `pace`.
  void LineUp(float pace) {
    platform::Rigidbody& body = Body();
    body.SetKinematic(true);
    car->transform().SetPosition(farmtest::kTrackStart);
    car->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    Step();
    body.SetKinematic(false);
    StepSeconds(1.0);
    Drive(pace, 0.0f, 5.0);
  }

  void Measure(float pace) {
    turn = Turn{};
    LineUp(pace);
    std::vector<float> rates;
    for (double t = 0.0; t < kHold; t += kFrameTime) {
      Frame(pace, 1.0f);
      rates.push_back(YawRate());
    }
    float steady = 0.0f;
    const size_t last_second = rates.size() - 60;
    for (size_t i = last_second; i < rates.size(); ++i) steady += rates[i] / 60.0f;
    for (size_t i = 0; i < rates.size() && turn.to_answer < 0.0; ++i) {
      if (rates[i] >= 0.9f * steady) turn.to_answer = (i + 1) * kFrameTime;
    }
    turn.radius = car->speed() / glm::radians(std::max(steady, 1e-3f));
    for (double t = kFrameTime; t < 3.0 && turn.to_straight < 0.0; t += kFrameTime) {
      Frame(pace, 0.0f);
      if (YawRate() <= 0.1f * steady) turn.to_straight = t;
    }

    LineUp(pace);
    const float before = HeadingDegrees(car->transform());
    Drive(pace, 1.0f, kTap);
    Drive(pace, 0.0f, kSettle);
    const float settled = HeadingDegrees(car->transform());
    Drive(pace, 0.0f, 2.0);
    turn.tap = std::fabs(DegreesBetween(before, HeadingDegrees(car->transform())));
    turn.tap_late = std::fabs(DegreesBetween(settled, HeadingDegrees(car->transform())));
  }
};

TEST_P(VehicleSteering, TurnsAtOnceStraightensWhenLetGoAndStaysOnItsWheels) {
  car = &TakeTheWheel();
  const float top = GetParam().top_speed;
  struct Pace {
    const char* name;
    float speed;
  };
  for (const Pace pace : {Pace{"walking pace", kWalkingPace}, Pace{"road pace", kRoadPace}, Pace{"top speed", top}}) {
    SCOPED_TRACE(pace.name);
    Measure(pace.speed);
    std::printf(
        "[steering] %-24s %-12s answers %.2f s, straight %.2f s, radius %5.1f m, "
        "tap %4.1f deg (%.1f late), up %.2f\n",
        GetParam().what, pace.name, turn.to_answer, turn.to_straight, turn.radius, turn.tap, turn.tap_late,
        turn.lowest_up);
    EXPECT_GE(turn.to_answer, 0.0) << "never turned";
    EXPECT_LE(turn.to_answer, kAnswerWithin);
    EXPECT_GE(turn.to_straight, 0.0) << "let go, it kept turning";
    EXPECT_LE(turn.to_straight, kStraightWithin);
    if (pace.speed <= kRoadPace) {
      EXPECT_LE(turn.radius, kTightestRadius);
    }
    EXPECT_GT(turn.tap, 1.0f) << "a tap did not turn it";
    EXPECT_LE(turn.tap_late, kLateShare * turn.tap);
    EXPECT_GT(turn.lowest_up, 0.9f) << "it tipped";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedVehicles, VehicleSteering,
                         ::testing::Values(ShippedVehicle{"tractor", 0, {}},
                                           ShippedVehicle{"tractor, trolley of hay", 14, {"Trolley/Hay"}},
                                           ShippedVehicle{"harvester", 4, {}, 12.0f}),
                         farmtest::RigName);

}  // namespace
