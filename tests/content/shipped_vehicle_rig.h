#pragma once
// A shipped vehicle of the gameplay scene taken onto a test track: the level
// loaded, "Skip" pressed, the character set down at the vehicle so the game
// hands it over, then the vehicle lifted onto open, level grass carrying what
// the row names and left to settle. The tests then drive it directly
// (`useInput` off), so the figures are the vehicle's own, not a key's.

#include <gtest/gtest.h>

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

namespace farmtest {

// A stretch of open, level grass west of the main road, clear of the roads,
// fields, trees and water, long and wide enough to reach top speed, stop and
// drive circles.
inline constexpr glm::vec3 kTrackStart{-150.0f, 1.4f, 0.0f};

struct ShippedVehicle {
  const char* what;
  int level;                         // the level whose vehicle it is
  std::vector<std::string> carried;  // paths under the vehicle shown as in that level
  float top_speed = 14.0f;           // metres per second
};

inline void PrintTo(const ShippedVehicle& rig, std::ostream* out) { *out << rig.what; }

// A gtest name from the row's words, letters only.
inline std::string RigName(const ::testing::TestParamInfo<ShippedVehicle>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) {
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) name += *c;
  }
  return name;
}

class ShippedVehicleTrack : public EngineFixture, public ::testing::WithParamInterface<ShippedVehicle> {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
    game::MainMenuManager::Level_num = GetParam().level;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
  }

  platform::VehicleController& TakeTheWheel() {
    game::GameManager& gm = *game::GameManager::instance;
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
};

}  // namespace farmtest
