// How the shipped vehicles answer their pedals on a flat road: each one, with
// each tool, load and tow it carries in a level, from a standstill at full
// throttle, then at full brake from its top speed, then let go at its top
// speed. A player holding the throttle key must feel the vehicle go at once,
// the brake must stop it in a few car lengths, and a player who lets go of
// every key to look at the screen must find it standing near where it was
// let go, not far down the road; a tool or tow that dragged on the road, or a
// body too heavy for its engine, shows here as a slow row.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/shipped_vehicle_rig.h"
#include "platform/kits/kits.h"
#include "support/engine_fixture.h"

namespace {

using farmtest::ShippedVehicle;

constexpr float kBriskSpeed = 20.0f / 3.6f;  // 20 km/h
constexpr double kBriskWithin = 2.0;         // seconds of full throttle
constexpr double kTopSpeedWithin = 8.0;
constexpr double kStopWithin = 2.5;  // seconds of full brake from top speed
constexpr double kCoastWithin = 4.0;  // seconds with no pedal held from top speed
// "At top speed" allows for the last fraction the engine cuts off at.
constexpr float kTopSpeedShare = 0.97f;

struct Figures {
  double to_brisk = -1.0;  // seconds from a standstill to 20 km/h; -1 if never
  double to_top = -1.0;    // seconds to kTopSpeedShare of the top speed
  double to_stop = -1.0;   // seconds of full brake from there to a standstill
  double to_coast = -1.0;  // seconds with no pedal from top speed to a standstill
  float coasted = 0.0f;    // metres rolled meanwhile
  float top = 0.0f;
};

class VehicleResponse : public farmtest::ShippedVehicleTrack {
 protected:
  Figures Measure(platform::VehicleController& car) {
    Figures f;
    car.SetInputs(1.0f, 0.0f, 0.0f);
    double held = 0.0;
    while (held < 12.0 && car.speed() < kTopSpeedShare * car.maxSpeed) {
      Step();
      held += farmtest::kFrameTime;
      if (f.to_brisk < 0.0 && car.speed() >= kBriskSpeed) f.to_brisk = held;
    }
    if (car.speed() >= kTopSpeedShare * car.maxSpeed) f.to_top = held;
    f.top = car.speed();
    car.SetInputs(0.0f, 1.0f, 0.0f);
    double braked = 0.0;
    while (braked < 6.0 && car.speed() > 0.5f) {
      Step();
      braked += farmtest::kFrameTime;
    }
    if (car.speed() <= 0.5f) f.to_stop = braked;
    car.SetInputs(1.0f, 0.0f, 0.0f);
    for (double held_again = 0.0; held_again < 12.0 && car.speed() < kTopSpeedShare * car.maxSpeed;
         held_again += farmtest::kFrameTime) {
      Step();
    }
    car.SetInputs(0.0f, 0.0f, 0.0f);
    const glm::vec3 let_go = car.transform().position();
    double coasted = 0.0;
    while (coasted < 30.0 && car.speed() > 0.5f) {
      Step();
      coasted += farmtest::kFrameTime;
    }
    if (car.speed() <= 0.5f) f.to_coast = coasted;
    f.coasted = glm::length(car.transform().position() - let_go);
    return f;
  }
};

TEST_P(VehicleResponse, AnswersFullThrottleFullBrakeAndLettingGoBriskly) {
  platform::VehicleController& car = TakeTheWheel();
  const Figures f = Measure(car);
  std::printf("[figures] %-28s 20 km/h %.2f s, top %.1f m/s %.2f s, stop %.2f s, coast %.2f s over %.1f m\n",
              GetParam().what, f.to_brisk, car.maxSpeed, f.to_top, f.to_stop, f.to_coast, f.coasted);
  EXPECT_FLOAT_EQ(car.maxSpeed, GetParam().top_speed);
  EXPECT_GE(f.to_brisk, 0.0) << "never reached 20 km/h";
  EXPECT_LE(f.to_brisk, kBriskWithin);
  EXPECT_GE(f.to_top, 0.0) << "never reached its top speed; " << f.top << " m/s after 12 s";
  EXPECT_LE(f.to_top, kTopSpeedWithin);
  EXPECT_GE(f.to_stop, 0.0) << "did not stop";
  EXPECT_LE(f.to_stop, kStopWithin);
  EXPECT_GE(f.to_coast, 0.0) << "let go, it never stopped; " << f.coasted << " m on";
  EXPECT_LE(f.to_coast, kCoastWithin) << f.coasted << " m on";
  EXPECT_NEAR(car.transform().up().y, 1.0f, 0.05f) << "it tipped";
}

INSTANTIATE_TEST_SUITE_P(ShippedVehicles, VehicleResponse,
                         ::testing::Values(ShippedVehicle{"tractor", 0, {}},
                                           ShippedVehicle{"tractor, front plough", 0, {"FrontPlough"}},
                                           ShippedVehicle{"tractor, second plough", 1, {"SecondPlough"}},
                                           ShippedVehicle{"tractor, seed drill", 2, {"SeedDrill"}},
                                           ShippedVehicle{"tractor, water tank", 3, {"WaterTank"}},
                                           ShippedVehicle{"tractor, trolley of corn", 5, {"Trolley/Corn"}},
                                           ShippedVehicle{"tractor, trolley of pumpkins", 11, {"Trolley/Pumpkins"}},
                                           ShippedVehicle{"tractor, trolley of hay", 14, {"Trolley/Hay"}},
                                           ShippedVehicle{"tractor, trolley of logs", 23, {"Trolley/Logs"}},
                                           ShippedVehicle{"tractor, trolley of crates", 20, {"Trolley/Crates"}},
                                           ShippedVehicle{"tractor, towing a tractor", 12, {"TowTractor"}},
                                           ShippedVehicle{"tractor, towing a truck", 17, {"TowTruck"}},
                                           ShippedVehicle{"tractor, towing a bus", 19, {"TowBus"}},
                                           ShippedVehicle{"harvester", 4, {}, 12.0f}),
                         farmtest::RigName);

}  // namespace
