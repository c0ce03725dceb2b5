// Plays road levels of the shipped gameplay scene from "Skip" to the level
// complete panel with a plain driver: the character is set down at the
// vehicle, then the vehicle steers at the arrow's checkpoint at a modest
// speed. It proves the scene's layout: every trigger is reachable along the
// roads, the check posts let the vehicle through after their inspection, and
// the level ends inside the countdown.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tools/autopilot/bearing.h"
#include "game/audio/voice_over.h"
#include "game/fieldwork/crop.h"
#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "game/route/police_way_point_script.h"
#include "game/traffic/bus_control_script.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::BearingDegrees;
using game::GameManager;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

constexpr float kCruise = 8.0f;      // metres per second on straight road
constexpr float kTurning = 4.0f;     // while the checkpoint is well off the nose
constexpr double kCountdown = 630.0;  // 10 min 30 s

// An outline on the ground: a rectangle along two unit axes.
struct Footprint {
  glm::vec2 centre;
  glm::vec2 axes[2];
  glm::vec2 half;
};

Footprint FootprintOf(const platform::SceneObject& object, const platform::MeshRenderer& mesh) {
  const glm::mat4 m = object.transform().localToWorld();
  const glm::vec3 centre = m * glm::vec4(mesh.offset, 1.0f);
  Footprint f;
  f.centre = {centre.x, centre.z};
  const glm::vec3 columns[2] = {glm::vec3(m[0]), glm::vec3(m[2])};
  for (int i = 0; i < 2; ++i) {
    const glm::vec2 flat(columns[i].x, columns[i].z);
    f.axes[i] = glm::length(flat) > 1e-6f ? glm::normalize(flat) : glm::vec2(i == 0, i == 1);
    f.half[i] = 0.5f * (i == 0 ? mesh.size.x : mesh.size.z) * glm::length(columns[i]);
  }
  return f;
}

Footprint Around(glm::vec3 point, float radius) { return {{point.x, point.z}, {{1, 0}, {0, 1}}, {radius, radius}}; }

// Separating axes: two rectangles overlap unless one of their four axes parts them.
bool Overlap(const Footprint& a, const Footprint& b) {
  auto reach = [](const Footprint& f, glm::vec2 axis) {
    return f.half.x * std::fabs(glm::dot(f.axes[0], axis)) + f.half.y * std::fabs(glm::dot(f.axes[1], axis));
  };
  for (const Footprint* f : {&a, &b}) {
    for (glm::vec2 axis : f->axes) {
      if (std::fabs(glm::dot(b.centre - a.centre, axis)) >= reach(a, axis) + reach(b, axis)) return false;
    }
  }
  return true;
}

// The vehicle and whatever it carries or tows, as far as it stands in a
// person's or a gate arm's way: its drawn parts up to 2 m above the road,
// without the direction arrow over it.
void CollectTrain(platform::SceneObject& object, const platform::SceneObject& arrow, std::vector<Footprint>& out,
                  const platform::SceneObject* leave_out = nullptr) {
  if (!object.activeInHierarchy() || &object == &arrow || &object == leave_out) return;
  if (auto* mesh = object.GetComponent<platform::MeshRenderer>(); mesh && mesh->enabled()) {
    const glm::vec3 bottom = object.transform().localToWorld() * glm::vec4(mesh->offset, 1.0f);
    if (bottom.y - 0.5f * mesh->size.y < 2.0f) out.push_back(FootprintOf(object, *mesh));
  }
  for (const auto& child : object.children()) CollectTrain(*child, arrow, out, leave_out);
}

class RoadLevelPlaythrough : public farmtest::EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = GetParam();
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
  }

  // "Skip", then the character is set down beside the vehicle and walks into its trigger.
  platform::VehicleController& TakeTheWheel() {
    GameManager& gm = *GameManager::instance;
    gm.GamePlayUIFunc("Skip");
    Step();
    platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
    gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.0);
    EXPECT_FALSE(gm.Player->activeSelf()) << "the handover to driving did not happen";
    auto& car = *vehicle.GetComponent<platform::VehicleController>();
    car.useInput = false;
    return car;
  }

  void Drive(platform::VehicleController& car) {
    const platform::Transform& body = car.transform();
    const glm::vec3 target = game::CheckPoint::inst->trans->position();
    const float bearing = BearingDegrees(body, target);
    const float wanted = std::fabs(bearing) > 25.0f ? kTurning : kCruise;
    const float steer = glm::clamp(bearing / 25.0f, -1.0f, 1.0f);
    const float speed = car.speed();
    const float throttle = speed < wanted ? 0.6f : 0.0f;
    const float brake = speed > wanted + 1.0f ? 1.0f : 0.0f;
    car.SetInputs(throttle, brake, steer);
  }

  // Carries the vehicle along each row of pieces of the level's field at
  // cruising speed, outward and back in turn, until the level completes.
  void SweepTheField(platform::SceneObject& vehicle) {
    GameManager& gm = *GameManager::instance;
    const bool east = GetParam() <= 5;
    const float near_edge = east ? 30.0f : -30.0f;
    const float far_edge = east ? 101.0f : -101.0f;
    vehicle.GetComponent<platform::Rigidbody>()->SetKinematic(true);
    const float step = kCruise * farmtest::kFrameTime;
    for (int row = 0; row < 16 && !gm.IsComp; ++row) {
      const float z = 41.5f + 3.0f * static_cast<float>(row);
      const bool outward = row % 2 == 0;
      const float from = outward ? near_edge : far_edge;
      const float to = outward ? far_edge : near_edge;
      const float heading = (to > from) ? 90.0f : -90.0f;
      vehicle.transform().SetLocalEulerAngles({0.0f, heading, 0.0f});
      for (float x = from; (to > from) ? x <= to : x >= to; x += (to > from) ? step : -step) {
        vehicle.transform().SetPosition({x, 1.4f, z});
        Step();
      }
    }
  }
};

// Looks, frame by frame, for what would be drawn through the vehicle.
struct ClearOfTheTrain {
  ClearOfTheTrain(platform::SceneObject& vehicle, int level) : vehicle(vehicle) {
    arrow = &vehicle.transform().child(0).sceneObject();
    platform::SceneObject& root = *GameManager::instance->Levels.at(level);
    std::vector<platform::SceneObject*> stack{&root};
    while (!stack.empty()) {
      platform::SceneObject* o = stack.back();
      stack.pop_back();
      if (o->CompareTag("OpenGate")) gates.push_back(o);
      for (const auto& child : o->children()) stack.push_back(child.get());
    }
  }

  void Look(double elapsed) {
    std::vector<Footprint> train;
    CollectTrain(vehicle, *arrow, train);
    for (platform::SceneObject* gate : gates) {
      for (int arm = 0; arm < 2; ++arm) {
        platform::SceneObject& a = gate->child(arm);
        if (a.GetComponent<platform::Animator>()->GetBool("B")) continue;  // raised
        const Footprint closed = FootprintOf(a, *a.GetComponent<platform::MeshRenderer>());
        for (const Footprint& part : train) Report(Overlap(closed, part), elapsed, "a closed arm of " + gate->Path());
      }
      auto& officer = *gate->child(2).GetComponent<game::PoliceWayPointScript>();
      if (officer.PoliceMove || officer.PoliceMove1) ++inspected_frames;
      const Footprint person = Around(officer.transform().position(), 0.3f);
      for (const Footprint& part : train) Report(Overlap(person, part), elapsed, "the officer of " + gate->Path());
    }
    game::BusControlScript* bus = game::BusControlScript::inst.TryGet();
    if (bus && bus->MoveToward) {
      std::vector<Footprint> tractor;
      CollectTrain(vehicle, *arrow, tractor, &bus->sceneObject());
      const Footprint rolling =
          FootprintOf(bus->sceneObject(), *bus->sceneObject().GetComponent<platform::MeshRenderer>());
      for (const Footprint& part : tractor) Report(Overlap(rolling, part), elapsed, "the rolling bus");
    }
  }

  void Report(bool through, double elapsed, const std::string& what) {
    if (!through) return;
    if (faults++ == 0) first_fault = what + " passes through the vehicle at " + std::to_string(elapsed) + " s";
  }

  platform::SceneObject& vehicle;
  platform::SceneObject* arrow = nullptr;
  std::vector<platform::SceneObject*> gates;
  int faults = 0;
  int inspected_frames = 0;
  std::string first_fault;
};

TEST_P(RoadLevelPlaythrough, ReachesTheLevelCompletePanelInTime) {
  GameManager& gm = *GameManager::instance;
  platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
  platform::VehicleController& car = TakeTheWheel();
  // The check post's warning is heard only by a vehicle driving the way its "ECK" trigger faces.
  auto& voice = *game::VoiceOver::Inst->sceneObject().GetComponent<platform::AudioSource>();
  bool warned_of_check_post = false;
  bool bus_rolled_in = false;
  double elapsed = 2.0;
  ClearOfTheTrain clear(vehicle, GetParam());
  while (!gm.IsComp && !gm.IsFail && elapsed < kCountdown) {
    Drive(car);
    Step();
    elapsed += farmtest::kFrameTime;
    if (voice.clip && voice.clip->name == "CheckPostAhead") warned_of_check_post = true;
    if (game::BusControlScript::inst && game::BusControlScript::inst->MoveToward) bus_rolled_in = true;
    clear.Look(elapsed);
  }
  // Closed gate arms, the walking officer and the bus rolling off its tow
  // never pass through the vehicle or what it tows.
  EXPECT_EQ(clear.faults, 0) << clear.first_fault;
  // Level 19 ends with the towed bus rolling into the workshop from its stop.
  EXPECT_EQ(bus_rolled_in, GetParam() == 19);
  const bool has_check_post = GetParam() != 5 && GetParam() != 13;
  EXPECT_EQ(warned_of_check_post, has_check_post);
  EXPECT_EQ(clear.inspected_frames > 0, has_check_post)
      << "the officer walked for " << clear.inspected_frames << " frames";
  EXPECT_TRUE(gm.IsComp) << "level " << GetParam() << " after " << elapsed << " s, heading for "
                         << game::CheckPoint::inst->trans->sceneObject().Path() << ", vehicle at "
                         << vehicle.transform().position().x << ", " << vehicle.transform().position().z;
  EXPECT_FALSE(gm.IsFail);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// One of each road shape: the market run with a cow crossing (5), the west
// road tow (12), a shed pick-up through the east post (14), loaded from the
// start past the main road's post (15), the west farm through the west post
// (18) and the school bus that rolls into the workshop (19).
INSTANTIATE_TEST_SUITE_P(RoadLevels, RoadLevelPlaythrough, ::testing::Values(5, 12, 14, 15, 18, 19),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

// An officer who never comes back keeps the gate shut; the countdown runs
// out behind it: the level fails and the vehicle is still held at the gate.
using GateThatNeverOpens = RoadLevelPlaythrough;

TEST_P(GateThatNeverOpens, TheCountdownRunsOutAndTheVehicleStaysHeld) {
  GameManager& gm = *GameManager::instance;
  platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
  platform::SceneObject* gate = nullptr;
  std::vector<platform::SceneObject*> stack{gm.Levels.at(GetParam()).TryGet()};
  while (!stack.empty() && !gate) {
    platform::SceneObject* o = stack.back();
    stack.pop_back();
    if (o->CompareTag("OpenGate")) gate = o;
    for (const auto& child : o->children()) stack.push_back(child.get());
  }
  ASSERT_NE(gate, nullptr);
  gate->child(2).GetComponent<game::PoliceWayPointScript>()->Speed = 0;  // stands where he is
  platform::VehicleController& car = TakeTheWheel();
  auto& body = *vehicle.GetComponent<platform::Rigidbody>();
  double elapsed = 2.0;
  while (body.constraints() != platform::RigidbodyConstraints::FreezeAll && elapsed < 300.0) {
    Drive(car);
    Step();
    elapsed += farmtest::kFrameTime;
  }
  ASSERT_EQ(body.constraints(), platform::RigidbodyConstraints::FreezeAll) << "the gate was not reached";
  gm.m_leftTime = 6.0f;  // the countdown nearly out
  StepSeconds(8.0);
  EXPECT_TRUE(gm.IsFail);
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_EQ(gm.m_timerLabel->text, "0 0 : 0 0");
  EXPECT_EQ(body.constraints(), platform::RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(gate->child(0).GetComponent<platform::Animator>()->GetBool("B"));
  EXPECT_FALSE(gate->child(1).GetComponent<platform::Animator>()->GetBool("B"));
  EXPECT_FALSE(game::CheckPoint::inst->Done);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(CheckPostLevel, GateThatNeverOpens, ::testing::Values(14),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

using FieldLevelPlaythrough = RoadLevelPlaythrough;

// Drives the route to the field gate, then works the field lane by lane: the
// vehicle is carried along each row of pieces at cruising speed, so this
// proves the tool's trigger meets the tiles, not the driving.
TEST_P(FieldLevelPlaythrough, WorksTheFieldToCompletion) {
  GameManager& gm = *GameManager::instance;
  platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
  platform::VehicleController& car = TakeTheWheel();
  auto& events = *vehicle.GetComponent<game::CheckPoint>();
  // The field gate ("Check1") is the route's end: passing it hides the arrow's model.
  auto& arrow_model = *events.arrow->child(0).sceneObject().GetComponent<platform::MeshRenderer>();
  double elapsed = 2.0;
  while (arrow_model.enabled() && elapsed < 120.0) {
    Drive(car);
    Step();
    elapsed += farmtest::kFrameTime;
  }
  ASSERT_FALSE(arrow_model.enabled()) << "the field gate was not reached; at " << vehicle.transform().position().x
                                      << ", " << vehicle.transform().position().z;

  SweepTheField(vehicle);
  StepSeconds(3.0);
  EXPECT_GE(gm.FieldCount, game::FieldTool::kCompletionCount);
  EXPECT_TRUE(gm.IsComp) << "level " << GetParam() << ": " << gm.FieldCount << " tiles counted";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The crops stand taller than the tiles: a cutter carried high fells every
// crop and counts no tile. The pieces keep their looks where the tools switch
// them, so a second pass at the cutter's height still harvests the field.
using CropsCutBeforeTheirTiles = RoadLevelPlaythrough;

TEST_P(CropsCutBeforeTheirTiles, AHighPassThenALowPassStillCompletesTheHarvest) {
  GameManager& gm = *GameManager::instance;
  platform::SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
  TakeTheWheel();
  auto standing_crops = [&] {
    int n = 0;
    engine.ForEachObject(
        [&](platform::SceneObject& o) { n += o.activeInHierarchy() && o.GetComponent<game::Crop>() != nullptr; });
    return n;
  };
  ASSERT_GE(standing_crops(), game::FieldTool::kCompletionCount);
  platform::Transform& cutter = engine.FindByPath(vehicle.Path() + "/Cutter")->transform();
  const glm::vec3 low = cutter.localPosition();
  cutter.SetLocalPosition(low + glm::vec3(0.0f, 0.9f, 0.0f));  // over the tiles, through the crops
  SweepTheField(vehicle);
  StepSeconds(1.5);
  EXPECT_EQ(standing_crops(), 0);
  EXPECT_EQ(gm.FieldCount, 0);
  EXPECT_FALSE(gm.IsComp);

  cutter.SetLocalPosition(low);
  SweepTheField(vehicle);
  StepSeconds(3.0);
  EXPECT_GE(gm.FieldCount, game::FieldTool::kCompletionCount);
  EXPECT_TRUE(gm.IsComp) << gm.FieldCount << " tiles counted";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  for (const auto& piece : gm.Field) {
    ASSERT_EQ(piece->children().size(), 4u) << piece->Path();
    EXPECT_FALSE(piece->child(2).activeSelf()) << piece->Path();
    EXPECT_TRUE(piece->child(3).activeSelf()) << piece->Path();
  }
}

INSTANTIATE_TEST_SUITE_P(HarvestLevel, CropsCutBeforeTheirTiles, ::testing::Values(4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(FieldLevels, FieldLevelPlaythrough, ::testing::Values(0, 1, 2, 3, 4, 9, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
