// The level report restates the game's pick-up rules to name what each level
// needs. This plays every pick-up of the shipped scene and checks the game
// does what the report says, so the two tables cannot drift apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/tools/level_report.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"

namespace {

using game::CheckPoint;
using game::GameManager;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

// Turns the field name the report gives as text into the matching reference on the route script. A
// name outside these five yields an empty reference, so a load field added to the report needs a
// branch here too.
CheckPoint::ObjectRef LoadOf(CheckPoint& events, const std::string& field) {
  if (field == "item") return events.item;
  if (field == "item1") return events.item1;
  if (field == "item2") return events.item2;
  if (field == "item3") return events.item3;
  if (field == "item4") return events.item4;
  return {};
}

TEST(PickUpRules, TheGameLoadsWhatTheReportSays) {
  const farmapp::LevelReport report = farmapp::BuildLevelReport(kScenes);
  ASSERT_EQ(report.levels.size(), 24u);
  int checked = 0;
  for (const farmapp::LevelSummary& level : report.levels) {
    // A negative index marks a level with no tractor load to check; it is left out of the count at
    // the end.
    if (level.tractor_item < 0) continue;
    SCOPED_TRACE("level " + std::to_string(level.level));
    farmtest::TestWorld world;
    platform::InstallSceneFiles(world.engine, kScenes);
    // Level_num is static, so it carries over from the previous round's world and has to be set
    // again before the scenes load.
    game::MainMenuManager::Level_num = level.level;
    world.engine.LoadSceneNow("Splash");
    world.Step();
    world.engine.LoadSceneNow("SampleScene");
    world.Step();
    GameManager& gm = *GameManager::instance;
    gm.GamePlayUIFunc("Skip");
    world.Step();
    CheckPoint& events = *CheckPoint::inst;
    // A load picked up on the way must be hidden first, otherwise the check after the sequence
    // would pass without the pick-up doing anything. The sequence is started directly, with no
    // driving to the trigger.
    if (!level.loaded_at_start) {
      EXPECT_FALSE(events.Tractoritems.at(level.tractor_item)->activeSelf());
      events.StartSequence(events.MainPick());
      world.StepSeconds(5.0);
    }
    EXPECT_TRUE(events.Tractoritems.at(level.tractor_item)->activeSelf());
    for (int taken : level.taken_items) {
      EXPECT_FALSE(gm.items.at(taken)->activeSelf()) << "items[" << taken << "]";
    }
    for (size_t i = 0; i < gm.items.size(); ++i) {
      const bool taken = std::find(level.taken_items.begin(), level.taken_items.end(), static_cast<int>(i)) !=
                         level.taken_items.end();
      // Only items whose parent is itself switched on are held to this; the others may be off for
      // reasons unrelated to the pick-up.
      if (!taken && gm.items[i]->transform().parent()->sceneObject().activeSelf()) {
        EXPECT_TRUE(gm.items[i]->activeSelf()) << "items[" << i << "] was taken too";
      }
    }
    if (!level.load_field.empty()) {
      EXPECT_TRUE(LoadOf(events, level.load_field)->activeSelf()) << level.load_field;
    }
    EXPECT_TRUE(world.Errors().empty()) << world.Errors().front();
    world.ShutDown();
    ++checked;
  }
  // Guards against levels being skipped unnoticed: 24 levels less the 3 without a load leaves 21.
  EXPECT_EQ(checked, 21);  // every level but the harvests (4, 10) and the bus escort (13)
}

}  // namespace
