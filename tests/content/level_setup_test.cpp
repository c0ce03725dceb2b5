// Opens the shipped gameplay scene once for each of the 24 level indices,
// chosen through the menu as a player would, and checks what the level setup
// shows before the player presses "Skip".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/my_path_manager.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;
using game::MainMenuManager;
using platform::SceneObject;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

struct Expected {
  int level;
  const char* vehicle;
  const char* field;       // "Field", "Field1" or "" for none
  const char* look;        // material every piece of that field shows
  int extra_child;         // the look shown beside the tile, -1 for none
  const char* music;
  const char* words;       // a word the instruction must hold
};

// Field levels name their tool or crop; road levels their destination or load.
const Expected kLevels[] = {
    {0, "Tractor", "Field", "SoilGrass", -1, "MusicFields1", "front plough"},
    {1, "Tractor", "Field", "SoilGrass", -1, "MusicFields2", "second plough"},
    {2, "Tractor", "Field", "SoilPloughed", -1, "MusicFields1", "seed drill"},
    {3, "Tractor", "Field", "SoilSeeded", 1, "MusicFields2", "water"},
    {4, "Harvester", "Field", "SoilRipe", 2, "MusicFields1", "harvester"},
    {5, "Tractor", "Field", "SoilGrass", -1, "MusicFields2", "corn"},
    {6, "Tractor", "Field1", "SoilGrass", -1, "MusicFields1", "front plough"},
    {7, "Tractor", "Field1", "SoilGrass", -1, "MusicFields2", "second plough"},
    {8, "Tractor", "Field1", "SoilPloughed", -1, "MusicFields1", "seed drill"},
    {9, "Tractor", "Field1", "SoilSeeded", 1, "MusicFields2", "water"},
    {10, "Harvester", "Field1", "SoilRipe", 2, "MusicFields1", "harvester"},
    {11, "Tractor", "Field", "SoilGrass", -1, "MusicFields2", "pumpkin"},
    {12, "Tractor", "", "", -1, "MusicRoads", "tractor"},
    {13, "Tractor", "", "", -1, "MusicRoads", "bus"},
    {14, "Tractor", "", "", -1, "MusicRoads", "hay"},
    {15, "Tractor", "", "", -1, "MusicRoads", "crates"},
    {16, "Tractor", "", "", -1, "MusicRoads", "pumpkin"},
    {17, "Tractor", "", "", -1, "MusicRoads", "truck"},
    {18, "Tractor", "", "", -1, "MusicRoads", "corn"},
    {19, "Tractor", "", "", -1, "MusicRoads", "bus"},
    {20, "Tractor", "", "", -1, "MusicRoads", "crates"},
    {21, "Tractor", "", "", -1, "MusicRoads", "hay"},
    {22, "Tractor", "", "", -1, "MusicRoads", "truck"},
    {23, "Tractor", "", "", -1, "MusicRoads", "logs"},
};

bool OnFootStart(int level) { return level == 15 || level == 17 || level == 21 || level == 23; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class LevelSetupOnShippedScene : public farmtest::EngineFixture, public ::testing::WithParamInterface<Expected> {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    // The real road: the splash brings the ad service that the panels' ad
    // moments use, then the menu takes the level choice.
    engine.LoadSceneNow("Splash");
    Step();
    engine.LoadSceneNow("MainMenu");
    Step();
    MainMenuManager& menu = *MainMenuManager::_instance;
    const int level = GetParam().level;
    if (level <= 11) {
      menu.Level(level);
    } else {
      menu.Level1(level);
    }
    engine.LoadSceneNow("SampleScene");
    Step();  // the first frame runs the level setup
  }
};

TEST_P(LevelSetupOnShippedScene, ShowsTheChosenLevelBehindTheInstruction) {
  const Expected& want = GetParam();
  ASSERT_EQ(MainMenuManager::Level_num, want.level);
  GameManager& gm = *GameManager::instance;
  EXPECT_EQ(gm.levelno, want.level);
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  // Content root: only the chosen one.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(gm.Levels.at(i)->activeSelf(), i == want.level) << "Levels[" << i << "]";

  // Vehicle: the right one, active, at the level's start point; the other stays off.
  SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
  EXPECT_EQ(vehicle.name(), want.vehicle);
  EXPECT_TRUE(vehicle.activeSelf());
  EXPECT_FALSE(gm.Vehicale.at(1 - gm.vheno)->activeSelf());
  const glm::vec3 start = gm.TractorStartPosition->position();
  EXPECT_LT(glm::length(vehicle.transform().position() - start), 0.5f);
  EXPECT_TRUE(gm.TractorStartPosition->sceneObject().transform().parent()->sceneObject().name() == "L" +
              std::to_string(want.level));

  // Field look: every piece of the level's field, and the other field untouched.
  auto check_field = [&](const std::vector<GameManager::ObjectRef>& pieces, bool prepared) {
    ASSERT_GE(pieces.size(), 272u);
    for (const auto& piece : pieces) {
      const std::string& look = piece->GetComponent<platform::MeshRenderer>()->material->name;
      ASSERT_EQ(look, prepared ? std::string(want.look) : std::string("SoilGrass")) << piece->Path();
      ASSERT_EQ(piece->child(0).activeSelf(), prepared) << piece->Path();
      for (int c = 1; c <= 3; ++c) ASSERT_EQ(piece->child(c).activeSelf(), prepared && c == want.extra_child);
    }
  };
  check_field(gm.Field, std::string(want.field) == "Field");
  check_field(gm.Field1, std::string(want.field) == "Field1");

  // Music and words.
  ASSERT_TRUE(gm.BgSound->clip);
  EXPECT_EQ(gm.BgSound->clip->name, want.music);
  EXPECT_TRUE(gm.BgSound->isPlaying());
  EXPECT_FALSE(gm.Inst->text.empty());
  EXPECT_EQ(gm.Inst->text, gm.Instruc.at(want.level));
  EXPECT_NE(Lower(gm.Inst->text).find(want.words), std::string::npos) << gm.Inst->text;
  EXPECT_TRUE(gm.InstructionPanal->activeSelf());
  EXPECT_FALSE(gm.TS->activeSelf()) << "the level's sounds wait for the instruction";

  // Route: its first checkpoint, the vehicle's pickup trigger, is the only active one.
  platform::Transform& route = *game::MyPathManager::_instance->CheckPointManage.at(want.level);
  ASSERT_GE(route.childCount(), 2);
  EXPECT_EQ(route.child(0).sceneObject().tag(), "PickTractor");
  EXPECT_TRUE(route.child(0).sceneObject().activeSelf());
  for (int i = 1; i < route.childCount(); ++i) EXPECT_FALSE(route.child(i).sceneObject().activeSelf()) << i;
  EXPECT_EQ(game::MyPathManager::_instance->Target.TryGet(), &route.child(0));

  // On-foot start point: the character stands one unit above it in the four levels that have one.
  if (OnFootStart(want.level)) {
    ASSERT_TRUE(gm.PlayerStartingPoint);
    const glm::vec3 expected = gm.PlayerStartingPoint->position() + glm::vec3(0, 1, 0);
    EXPECT_LT(glm::length(gm.Player->transform().position() - expected), 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSetupOnShippedScene, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
