// The world has an edge the player cannot pass: from the start of every
// level, the vehicle held at full throttle in each of eight headings for a
// minute and a half, and the character walking the same ways, stay on the
// land and above it, whatever they run into on the way (houses, hedges,
// water, the route's own triggers).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/controls/third_person_input.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/my_path_manager.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

constexpr double kRunSeconds = 90.0;
constexpr int kHeadings = 8;
// Looked at every few frames: a wall's escape or a fall takes far longer.
constexpr int kLookEveryFrames = 5;

// The land's top face, from the scene's ground collider.
struct Land {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  float top = 0.0f;
  bool Holds(const glm::vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y && p.y >= top;
  }
};

// Where something went: the first place off or under the land, if any.
struct Trace {
  bool left = false;
  glm::vec3 where{0.0f};
  double when = 0.0;
  float lowest = 1e9f;
};

std::string Describe(const Trace& t, float heading) {
  return "heading " + std::to_string(static_cast<int>(heading)) + ": at (" + std::to_string(t.where.x) + ", " +
         std::to_string(t.where.y) + ", " + std::to_string(t.where.z) + ") after " + std::to_string(t.when) + " s";
}

class LandEdge : public farmtest::EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = GetParam();
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
  }

  // The level from its start, "Skip" pressed: the character is on foot.
  void StartTheLevel() {
    engine.LoadSceneNow("SampleScene");
    Step();
    GameManager::instance->GamePlayUIFunc("Skip");
    Step();
  }

  Land TheLand() {
    Land land;
    platform::SceneObject* ground = engine.FindByPath("Environment/Ground");
    EXPECT_TRUE(ground);
    if (!ground) return land;
    const auto& box = *ground->GetComponent<platform::BoxCollider>();
    const glm::vec3 centre = ground->transform().position() + box.center();
    land.min = {centre.x - box.size().x / 2, centre.z - box.size().z / 2};
    land.max = {centre.x + box.size().x / 2, centre.z + box.size().z / 2};
    land.top = centre.y + box.size().y / 2;
    return land;
  }

  static glm::quat Facing(float heading) {
    return platform::trig::AngleAxis(glm::radians(heading), glm::vec3(0.0f, 1.0f, 0.0f));
  }

  // Steps the run, looking at `object` as it goes.
  template <class EachFrame>
  Trace Run(const platform::SceneObject& object, const Land& land, EachFrame each_frame) {
    Trace trace;
    const int frames = static_cast<int>(kRunSeconds / farmtest::kFrameTime);
    for (int frame = 0; frame < frames; ++frame) {
      each_frame();
      Step();
      if (frame % kLookEveryFrames != 0 || !object.activeInHierarchy()) continue;
      const glm::vec3 p = object.transform().position();
      trace.lowest = std::min(trace.lowest, p.y);
      if (!trace.left && !land.Holds(p)) {
        trace.left = true;
        trace.where = p;
        trace.when = (frame + 1) * farmtest::kFrameTime;
      }
    }
    return trace;
  }

  // The character is set down at the vehicle and hands over to driving.
  platform::VehicleController& TakeTheWheel() {
    GameManager& gm = *GameManager::instance;
    platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
    gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.0);
    EXPECT_FALSE(gm.Player->activeSelf()) << "the handover to driving did not happen";
    auto& car = *vehicle.GetComponent<platform::VehicleController>();
    car.useInput = false;
    return car;
  }

  void TurnVehicle(platform::VehicleController& car, float heading) {
    auto& body = *car.sceneObject().GetComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    car.transform().SetRotation(Facing(heading));
    Step();
    body.SetKinematic(false);
  }
};

TEST_P(LandEdge, TheVehicleAtFullThrottleNeverLeavesTheLand) {
  for (int i = 0; i < kHeadings; ++i) {
    const float heading = 360.0f * static_cast<float>(i) / kHeadings;
    StartTheLevel();
    const Land land = TheLand();
    platform::VehicleController& car = TakeTheWheel();
    TurnVehicle(car, heading);
    const Trace trace = Run(car.sceneObject(), land, [&] { car.SetInputs(1.0f, 0.0f, 0.0f); });
    EXPECT_FALSE(trace.left) << "the vehicle left the land, " << Describe(trace, heading);
    EXPECT_GE(trace.lowest, land.top) << "heading " << heading;
  }
}

TEST_P(LandEdge, TheCharacterWalkingNeverLeavesTheLand) {
  for (int i = 0; i < kHeadings; ++i) {
    const float heading = 360.0f * static_cast<float>(i) / kHeadings;
    StartTheLevel();
    const Land land = TheLand();
    GameManager& gm = *GameManager::instance;
    // The walk is the test's: the camera looks the chosen way and the walk
    // input is held, and the vehicle's pick-up trigger is put away so the
    // walk never turns into driving.
    game::MyPathManager::_instance->CkManagerChilds.at(0)->sceneObject().SetActive(false);
    gm.Player->GetComponent<game::ThirdPersonInput>()->SetEnabled(false);
    auto& walker = *gm.Player->GetComponent<platform::ThirdPersonController>();
    gm.THpsCam->transform().SetRotation(Facing(heading));
    const Trace trace = Run(*gm.Player, land, [&] {
      walker.horizontalInput = 0.0f;
      walker.verticalInput = 1.0f;
    });
    EXPECT_TRUE(gm.Player->activeSelf());
    EXPECT_FALSE(trace.left) << "the character left the land, " << Describe(trace, heading);
    EXPECT_GE(trace.lowest, land.top) << "heading " << heading;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LandEdge, ::testing::Range(0, 24));

}  // namespace
