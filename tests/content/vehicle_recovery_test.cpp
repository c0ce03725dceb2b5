// The safety net of the shipped gameplay scene: a vehicle on its roof for
// four seconds, or below the land, is put back upright on the road at the
// last checkpoint it passed, facing the next one, behind the flicker panel;
// the recover key does it for a stuck vehicle; the game's own holds are
// left alone; and a recovery never passes a checkpoint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "game/route/my_path_manager.h"
#include "game/route/vehicle_recovery.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;
using game::MyPathManager;
using game::VehicleRecovery;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

// Open grass, away from the roads and every trigger.
constexpr glm::vec3 kOffRoad{-150.0f, 3.0f, 0.0f};

float HeadingOf(const platform::Transform& t) {
  const glm::vec3 f = t.forward();
  float degrees = glm::degrees(platform::trig::Atan2(f.x, f.z));
  return degrees < -0.5f ? degrees + 360.0f : degrees;
}

class Recovery : public farmtest::EngineFixture {
 protected:
  void Open(int level) {
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = level;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
    GameManager::instance->GamePlayUIFunc("Skip");
    Step();
  }

  GameManager& gm() { return *GameManager::instance; }
  platform::SceneObject& vehicle() { return *gm().Vehicale.at(gm().vheno); }
  platform::Rigidbody& body() { return *vehicle().GetComponent<platform::Rigidbody>(); }
  MyPathManager& route() { return *MyPathManager::_instance; }
  int recoveries() { return VehicleRecovery::instance->recoveries; }

  // The character set down at the vehicle hands over to driving; the
  // route has then passed its first checkpoint, the vehicle's own.
  void TakeTheWheel() {
    gm().Player->transform().SetPosition(vehicle().transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.0);
    ASSERT_FALSE(gm().Player->activeSelf()) << "the handover to driving did not happen";
    vehicle().GetComponent<platform::VehicleController>()->useInput = false;
  }

  // Sets the vehicle down by hand, as a crash or a fall would leave it.
  void Place(glm::vec3 where, glm::quat rotation) {
    body().SetKinematic(true);
    vehicle().transform().SetPosition(where);
    vehicle().transform().SetRotation(rotation);
    Step();
    body().SetKinematic(false);
  }
  void PlaceOnItsRoof() {
    Place(kOffRoad, platform::trig::AngleAxis(glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
  }

  // Steps until the flicker panel has come and gone (at most `seconds`).
  void StepThroughACover(double seconds) {
    for (double t = 0.0; t < seconds && !gm().FlickerPanal->activeSelf(); t += farmtest::kFrameTime) Step();
    for (double t = 0.0; t < 3.0 && gm().FlickerPanal->activeSelf(); t += farmtest::kFrameTime) Step();
  }

  void ExpectBackOnTheRoadAt(const std::string& checkpoint, float heading) {
    const platform::Transform* point = nullptr;
    for (const auto& t : route().CkManagerChilds)
      if (t && t->sceneObject().name() == checkpoint) point = t.TryGet();
    ASSERT_TRUE(point) << checkpoint;
    const glm::vec3 at = vehicle().transform().position();
    EXPECT_NEAR(at.x, point->position().x, 0.3f) << checkpoint;
    EXPECT_NEAR(at.z, point->position().z, 0.3f) << checkpoint;
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(at.y, 2.0f);
    EXPECT_NEAR(vehicle().transform().up().y, 1.0f, 0.02f) << "upright";
    EXPECT_NEAR(HeadingOf(vehicle().transform()), heading, 1.0f) << checkpoint;
    EXPECT_TRUE(log.Contains("vehicle recovered at \"" + checkpoint + "\"")) << checkpoint;
    EXPECT_FALSE(body().isKinematic()) << "let go again";
    EXPECT_FALSE(gm().FlickerPanal->activeSelf());
  }
};

TEST_F(Recovery, AVehicleOnItsRoofForFourSecondsIsPutBackAtTheLastCheckpointFacingTheNext) {
  Open(0);
  TakeTheWheel();
  const int route_at = route().count;
  const size_t chimes_before = log.Texts(platform::LogLevel::Info).size();
  PlaceOnItsRoof();
  StepSeconds(3.5);
  EXPECT_LT(vehicle().transform().up().y, -0.9f) << "it lies on its roof";
  EXPECT_EQ(recoveries(), 0) << "not before four seconds";
  StepThroughACover(1.5);
  // The vehicle's own checkpoint is the last passed; the pick-up lies due north.
  ExpectBackOnTheRoadAt("00_PickTractor", 0.0f);
  EXPECT_EQ(recoveries(), 1);
  EXPECT_EQ(route().count, route_at) << "a recovery passes no checkpoint";
  EXPECT_FALSE(gm().CheckPointPanal->activeSelf());
  EXPECT_EQ(log.Texts(platform::LogLevel::Info).size(), chimes_before + 1) << "one log line, nothing else";
  // It stays on its wheels and drives off.
  auto& car = *vehicle().GetComponent<platform::VehicleController>();
  StepSeconds(1.0);
  car.SetInputs(1.0f, 0.0f, 0.0f);
  StepSeconds(1.0);
  EXPECT_GT(car.speed(), 2.0f);
  EXPECT_EQ(recoveries(), 1);
}

TEST_F(Recovery, AVehicleBelowTheLandIsPutBackAtOnce) {
  Open(0);
  TakeTheWheel();
  // Past the land's edge, under the ground's top: falling for ever.
  Place({700.0f, -3.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  StepThroughACover(0.5);
  ExpectBackOnTheRoadAt("00_PickTractor", 0.0f);
  EXPECT_EQ(recoveries(), 1);
}

// Where the vehicle goes back to as the route goes on: the last checkpoint
// passed, facing the next; at a field's "Check1", the last of its route,
// facing the way the checkpoint points.
struct Passed {
  int level;
  int advances;      // checkpoints the route has moved on past the vehicle's own
  bool last_passed;  // the last checkpoint's trigger switched off, as passing a "Check1" does
  const char* checkpoint;
  float heading;
};

class RecoveryAlongTheRoute : public Recovery, public ::testing::WithParamInterface<Passed> {};

TEST_P(RecoveryAlongTheRoute, GoesBackToTheLastCheckpointPassedFacingTheNext) {
  const Passed& p = GetParam();
  Open(p.level);
  TakeTheWheel();
  for (int i = 0; i < p.advances; ++i) game::CheckPoint::inst->trans = route().GoToNextCheckPoint();
  if (p.last_passed) route().Target->sceneObject().GetComponent<platform::CapsuleCollider>()->SetEnabled(false);
  const int route_at = route().count;
  PlaceOnItsRoof();
  StepSeconds(4.2);
  StepThroughACover(1.0);
  ExpectBackOnTheRoadAt(p.checkpoint, p.heading);
  EXPECT_EQ(route().count, route_at);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedRoutes, RecoveryAlongTheRoute,
    // The checkpoints before a turn stand 14 m short of their junction, so the
    // next one lies ahead and to the side: atan(34 / 14) east of north to the
    // east field's gate, atan(14 / 160) north of west along the west road.
    ::testing::Values(Passed{0, 1, false, "01_MainPickUp", 0.0f},      // next: the field lane's checkpoint
                      Passed{0, 2, false, "02_Check", 67.62f},         // next: the east field's gate
                      Passed{0, 2, true, "03_Check1", 90.0f},          // at the field: the way it points
                      Passed{18, 2, false, "02_Check", 275.0f},        // short of the junction, west road next
                      Passed{12, 2, false, "02_MainPickUp", 90.0f}));  // the broken vehicle's place, back east

TEST_F(Recovery, TheGamesOwnHoldsAreNotStuck) {
  Open(0);
  TakeTheWheel();
  PlaceOnItsRoof();
  // A gate's inspection freezes the vehicle, however it lies.
  body().SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  StepSeconds(8.0);
  EXPECT_EQ(recoveries(), 0) << "frozen at a gate";
  body().SetConstraints(platform::RigidbodyConstraints::None);
  // A pick-up holds it kinematic, even below the land.
  body().SetKinematic(true);
  vehicle().transform().SetPosition({-150.0f, -5.0f, 0.0f});
  StepSeconds(3.0);
  EXPECT_EQ(recoveries(), 0) << "held by a pick-up";
  EXPECT_FALSE(log.Contains("recovered"));
}

TEST_F(Recovery, NothingIsPutBackUnderThePausePanel) {
  Open(0);
  TakeTheWheel();
  PlaceOnItsRoof();
  StepSeconds(1.0);
  gm().GamePlayUIFunc("Pause");
  Step();
  ASSERT_TRUE(gm().LevelPausePanal->activeSelf());
  vehicle().transform().SetPosition({-150.0f, -5.0f, 0.0f});
  auto& input = engine.Service<platform::Input>();
  input.SetKeyHeld(platform::Key::R, true);
  Step(30);
  input.SetKeyHeld(platform::Key::R, false);
  EXPECT_FALSE(gm().FlickerPanal->activeSelf()) << "the pause panel stays in sight";
  EXPECT_EQ(recoveries(), 0);
  // Resumed, the fallen vehicle goes back at once.
  gm().GamePlayUIFunc("Resume");
  StepThroughACover(0.5);
  ExpectBackOnTheRoadAt("00_PickTractor", 0.0f);
}

TEST_F(Recovery, TheRecoverKeyPutsBackAStuckVehicleButNotOneOnTheMove) {
  Open(0);
  TakeTheWheel();
  auto& input = engine.Service<platform::Input>();
  auto& car = *vehicle().GetComponent<platform::VehicleController>();
  Place({-150.0f, 1.4f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  car.SetInputs(1.0f, 0.0f, 0.0f);
  StepSeconds(2.0);
  ASSERT_GT(car.speed(), 5.0f);
  input.SetKeyHeld(platform::Key::R, true);
  Step(3);
  input.SetKeyHeld(platform::Key::R, false);
  Step();
  EXPECT_EQ(recoveries(), 0) << "on the move it is not stuck";
  car.SetInputs(0.0f, 1.0f, 0.0f);
  StepSeconds(3.0);
  car.SetInputs(0.0f, 0.0f, 0.0f);
  StepSeconds(0.5);
  // Standing still against nothing, the key takes it back to the road.
  input.SetKeyHeld(platform::Key::R, true);
  Step();
  StepThroughACover(0.5);
  input.SetKeyHeld(platform::Key::R, false);
  ExpectBackOnTheRoadAt("00_PickTractor", 0.0f);
  EXPECT_EQ(recoveries(), 1) << "one press, one recovery, however long it is held";
}

TEST_F(Recovery, TheCharacterBelowTheLandIsPutBackWhereTheLevelSetItDown) {
  Open(0);
  Step(2);
  platform::SceneObject& player = *gm().Player;
  const glm::vec3 start = player.transform().position();
  player.transform().SetPosition({-700.0f, -4.0f, 0.0f});
  StepThroughACover(0.5);
  EXPECT_TRUE(log.Contains("player recovered at the level's start"));
  EXPECT_EQ(recoveries(), 1);
  EXPECT_NEAR(glm::length(player.transform().position() - start), 0.0f, 0.5f);
  EXPECT_TRUE(player.activeSelf()) << "still on foot";
  EXPECT_FALSE(player.GetComponent<platform::Rigidbody>()->isKinematic());
}

}  // namespace
