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
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

// A stretch of open, level grass west of the main road, clear of the roads,
// fields, trees and water, long enough to reach top speed and stop.
constexpr glm::vec3 kTrackStart{-150.0f, 1.4f, 0.0f};

constexpr float kBriskSpeed = 20.0f / 3.6f;  // 20 km/h
constexpr double kBriskWithin = 2.0;         // seconds of full throttle
constexpr double kTopSpeedWithin = 8.0;
constexpr double kStopWithin = 2.5;  // seconds of full brake from top speed
constexpr double kCoastWithin = 4.0;  // seconds with no pedal held from top speed
// "At top speed" allows for the last fraction the engine cuts off at.
constexpr float kTopSpeedShare = 0.97f;

struct Rig {
  const char* what;
  int level;                         // the level whose vehicle it is
  std::vector<std::string> carried;  // paths under the vehicle shown as in that level
  float top_speed = 14.0f;           // metres per second
};

void PrintTo(const Rig& rig, std::ostream* out) { *out << rig.what; }

struct Figures {
  double to_brisk = -1.0;  // seconds from a standstill to 20 km/h; -1 if never
  double to_top = -1.0;    // seconds to kTopSpeedShare of the top speed
  double to_stop = -1.0;   // seconds of full brake from there to a standstill
  double to_coast = -1.0;  // seconds with no pedal from top speed to a standstill
  float coasted = 0.0f;    // metres rolled meanwhile
  float top = 0.0f;
};

class VehicleResponse : public farmtest::EngineFixture, public ::testing::WithParamInterface<Rig> {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = GetParam().level;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
  }

  // "Skip", the character set down at the vehicle, then the vehicle lifted
  // onto the test track, carrying what the row names.
  platform::VehicleController& TakeTheWheel() {
    GameManager& gm = *GameManager::instance;
    gm.GamePlayUIFunc("Skip");
    Step();
    platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
    gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.0);
    EXPECT_FALSE(gm.Player->activeSelf()) << "the handover to driving did not happen";
    for (const std::string& part : GetParam().carried) {
      platform::SceneObject* shown = engine.FindByPath(vehicle.Path() + "/" + part);
      EXPECT_TRUE(shown) << part;
      for (platform::SceneObject* o = shown; o && o != &vehicle; o = o->parent()) o->SetActive(true);
    }
    auto& body = *vehicle.GetComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    vehicle.transform().SetPosition(kTrackStart);
    vehicle.transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    Step();
    body.SetKinematic(false);
    StepSeconds(1.5);  // settle on the suspension
    auto& car = *vehicle.GetComponent<platform::VehicleController>();
    car.useInput = false;
    return car;
  }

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
                         ::testing::Values(Rig{"tractor", 0, {}}, Rig{"tractor, front plough", 0, {"FrontPlough"}},
                                           Rig{"tractor, second plough", 1, {"SecondPlough"}},
                                           Rig{"tractor, seed drill", 2, {"SeedDrill"}},
                                           Rig{"tractor, water tank", 3, {"WaterTank"}},
                                           Rig{"tractor, trolley of corn", 5, {"Trolley/Corn"}},
                                           Rig{"tractor, trolley of pumpkins", 11, {"Trolley/Pumpkins"}},
                                           Rig{"tractor, trolley of hay", 14, {"Trolley/Hay"}},
                                           Rig{"tractor, trolley of logs", 23, {"Trolley/Logs"}},
                                           Rig{"tractor, trolley of crates", 20, {"Trolley/Crates"}},
                                           Rig{"tractor, towing a tractor", 12, {"TowTractor"}},
                                           Rig{"tractor, towing a truck", 17, {"TowTruck"}},
                                           Rig{"tractor, towing a bus", 19, {"TowBus"}},
                                           Rig{"harvester", 4, {}, 12.0f}),
                         [](const ::testing::TestParamInfo<Rig>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c) {
                             if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) name += *c;
                           }
                           return name;
                         });

}  // namespace
