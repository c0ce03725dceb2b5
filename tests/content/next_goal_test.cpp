// The next goal through whole levels of the shipped scenes, played by the
// autopilot: each phase of a level names what the player must reach, in the
// order a player meets them, and the goal's place is where that thing is.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "game/level/game_manager.h"
#include "game/route/my_path_manager.h"
#include "game/route/next_goal.h"
#include "game/shared/saved_keys.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/store/key_value_store.h"

namespace {

using game::GoalKind;

struct PhaseCase {
  int level;
  std::vector<std::string> phases;  // the goal's kinds in the gameplay scene, each once as it comes
};

class NextGoalPhases : public ::testing::TestWithParam<PhaseCase> {};

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

TEST_P(NextGoalPhases, NameWhatThePlayerMustReachInTurn) {
  const PhaseCase& c = GetParam();
  farmapp::RunOptions options;
  options.scenes_dir = std::string(FARM_SOURCE_DIR) + "/scenes";
  options.store_path = ":memory:";
  options.autopilot = true;
  options.level = c.level;
  options.skip_cutscenes = true;
  std::ostringstream out;
  farmapp::HeadlessRunner runner(options, out);
  // The level's panel unlocked up to it, as a player who has played the levels before it has it.
  runner.before_first_scene.push_back([&c](platform::Engine& engine) {
    auto& store = engine.Service<platform::KeyValueStore>();
    store.SetInt(c.level < 12 ? game::keys::kLevelsUnlocked : game::keys::kLevelsUnlocked1, c.level);
  });
  std::vector<std::string> phases;
  float worst_vehicle_miss = 0.0f;
  int fields_seen = 0, goal_frames = 0;
  runner.after_frame.push_back([&](platform::Engine& engine) {
    if (engine.ActiveScene().name() != "SampleScene") return true;
    const game::NextGoal goal = game::FindNextGoal();
    const std::string kind = game::GoalKindName(goal.kind);
    // The scene's first frame comes before the route is built.
    if (phases.empty() && goal.kind == GoalKind::None) return true;
    if (phases.empty() || phases.back() != kind) phases.push_back(kind);
    if (goal.kind == GoalKind::Vehicle) {
      // On foot the goal is the vehicle itself, wherever the level set it down.
      const game::GameManager& gm = *game::GameManager::instance;
      const glm::vec3 vehicle = gm.Vehicale.at(static_cast<size_t>(gm.vheno))->transform().position();
      worst_vehicle_miss = std::max(worst_vehicle_miss, glm::length(goal.position - vehicle));
    }
    // The field to work is known (and outlined) from the level's start, not only once it is the goal.
    if (goal.kind != GoalKind::None) {
      ++goal_frames;
      if (game::FieldToWork()) ++fields_seen;
    }
    if (goal.kind == GoalKind::Field) {
      EXPECT_TRUE(goal.position.x >= goal.field_lo.x && goal.position.x <= goal.field_hi.x &&
                  goal.position.z >= goal.field_lo.y && goal.position.z <= goal.field_hi.y)
          << "the field's next tile lies outside the field's extent";
      const std::vector<glm::vec3> left = game::TilesLeftToWork();
      EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const glm::vec3& t) {
        return glm::length(t - goal.position) < 1e-3f;
      })) << "the field's next tile is not among the tiles left to work";
    }
    return true;
  });
  ASSERT_EQ(runner.Run(), 0) << out.str();
  EXPECT_EQ(Joined(phases), Joined(c.phases));
  EXPECT_LT(worst_vehicle_miss, 1e-3f);
  const bool works_field = std::find(c.phases.begin(), c.phases.end(), "field") != c.phases.end();
  EXPECT_EQ(fields_seen, works_field ? goal_frames : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NextGoalPhases,
    ::testing::Values(
        // Ploughing: the plough at the shed, the lane, the field gate, then the field until it is done.
        PhaseCase{0, {"vehicle", "pick-up", "checkpoint", "field", "none"}},
        // Harvesting: no pick-up, straight to the field.
        PhaseCase{4, {"vehicle", "checkpoint", "field", "none"}},
        // Corn to the market: the trolley, two checkpoints, the finish.
        PhaseCase{5, {"vehicle", "pick-up", "checkpoint", "finish", "none"}},
        // The trolley loaded from the start, on foot from elsewhere.
        PhaseCase{15, {"vehicle", "checkpoint", "finish", "none"}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace

namespace {

// The way past the goal, through a level that turns off the main road, picks
// up a tow and turns twice more: each plain checkpoint knows the ones after
// it up to the next that is not plain; a pick-up or the finish knows none.
TEST(RouteBeyondGoal, RunsOnToTheNextStopThatIsNotAPlainCheckpoint) {
  farmapp::RunOptions options;
  options.scenes_dir = std::string(FARM_SOURCE_DIR) + "/scenes";
  options.store_path = ":memory:";
  options.autopilot = true;
  options.level = 12;
  options.skip_cutscenes = true;
  std::ostringstream out;
  farmapp::HeadlessRunner runner(options, out);
  runner.before_first_scene.push_back([](platform::Engine& engine) {
    engine.Service<platform::KeyValueStore>().SetInt(game::keys::kLevelsUnlocked1, 12);
  });
  std::vector<std::string> seen;
  runner.after_frame.push_back([&](platform::Engine& engine) {
    if (engine.ActiveScene().name() != "SampleScene") return true;
    const game::NextGoal goal = game::FindNextGoal();
    if (goal.kind == GoalKind::None || goal.kind == GoalKind::Vehicle) return true;
    std::ostringstream line;
    line << game::GoalKindName(goal.kind) << " " << goal.position.x << "," << goal.position.z << ":";
    for (const glm::vec3& p : game::RouteBeyondGoal(2)) line << " " << p.x << "," << p.z;
    if (seen.empty() || seen.back() != line.str()) seen.push_back(line.str());
    return true;
  });
  ASSERT_EQ(runner.Run(), 0) << out.str();
  const std::vector<std::string> expected = {
      "checkpoint 0,286: -200,300",         // up the main road short of the junction, then west to the tow
      "pick-up -200,300:",                  // the tow is hitched and the vehicle turned round
      "checkpoint -14,300: 0,214 160,200",  // back east, south, then east again: two ahead at most
      "checkpoint 0,214: 160,200 225,200",
      "checkpoint 160,200: 225,200",
      "finish 225,200:",
  };
  EXPECT_EQ(Joined(seen), Joined(expected));
}

}  // namespace

namespace {

// A harvester driven onto the field past its gate, before the checkpoints:
// the tiles count all the same, so from the first one the goal is the field
// (its nearest tile left), not the checkpoint behind, though the route still
// waits at its first checkpoint.
TEST(NextGoalOnTheField, IsTheFieldOnceWorkBeganBeforeTheGate) {
  farmapp::RunOptions options;
  options.scenes_dir = std::string(FARM_SOURCE_DIR) + "/scenes";
  options.store_path = ":memory:";
  options.autopilot = true;
  options.level = 4;
  options.skip_cutscenes = true;
  std::ostringstream out;
  farmapp::HeadlessRunner runner(options, out);
  runner.before_first_scene.push_back([](platform::Engine& engine) {
    engine.Service<platform::KeyValueStore>().SetInt(game::keys::kLevelsUnlocked, 4);
  });
  bool put_on_field = false;
  int frames_after = 0;
  game::NextGoal at_work;
  int route_at = -1, route_before = -2;
  runner.after_frame.push_back([&](platform::Engine& engine) {
    if (engine.ActiveScene().name() != "SampleScene") return true;
    game::GameManager& gm = *game::GameManager::instance;
    const game::NextGoal goal = game::FindNextGoal();
    if (!put_on_field) {
      if (goal.kind != GoalKind::CheckPoint) return true;
      // Driving to the first checkpoint: set down in the field's south-west part.
      route_before = game::MyPathManager::_instance->count;
      platform::SceneObject& harvester = *gm.Vehicale.at(static_cast<size_t>(gm.vheno));
      auto& body = *harvester.GetComponent<platform::Rigidbody>();
      body.SetVelocity(glm::vec3(0.0f));
      harvester.transform().SetPosition({50.0f, 1.6f, 50.0f});
      put_on_field = true;
      return true;
    }
    if (gm.FieldCount == 0) return ++frames_after < 600;
    at_work = goal;
    route_at = game::MyPathManager::_instance ? game::MyPathManager::_instance->count : -1;
    return false;
  });
  runner.Run();
  ASSERT_TRUE(put_on_field);
  EXPECT_EQ(game::GoalKindName(at_work.kind), std::string("field")) << "the goal stayed at the checkpoint behind";
  EXPECT_LT(glm::length(glm::vec2(at_work.position.x - 50.0f, at_work.position.z - 50.0f)), 12.0f)
      << "not the tile nearest the harvester";
  EXPECT_EQ(route_at, route_before) << "the route moved on: the test no longer shows work begun before the gate";
}

}  // namespace
