// The level director's creation and its level setup on the first frame.

#include <gtest/gtest.h>

#include "gameplay_scene.h"
#include "support/engine_fixture.h"

namespace leveltest {
namespace {

using game::GameManager;

// Gives each test one engine. Tests that loop over levels make a separate world per row instead,
// so nothing switched on by one row is left for the next.
class LevelSetupTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override { ResetProcessWideState(); }

  // Builds the scene for `level`, then runs the director's first frame.
  GameplayScene Open(int level, const SceneShape& shape = {}) {
    // Has to be written before the step; it replaces the 0 that SetUp stored.
    game::MainMenuManager::Level_num = level;
    GameplayScene s = BuildGameplayScene(engine, shape);
    Step();
    return s;
  }

  // Reads each child's own flag, not whether its parents are active, in creation order: tile,
  // seeded, crop, harvested.
  static std::vector<bool> ChildFlags(const SceneObject& piece) {
    std::vector<bool> flags;
    for (const auto& child : piece.children()) flags.push_back(child->activeSelf());
    return flags;
  }
};

// No step is taken, so everything checked here must come from closing the batch and not from the
// level setup.
TEST_F(LevelSetupTest, CreationSetsTimeScaleShowsEnvironmentAndRegisters) {
  // The scale a paused game leaves behind, as the pause button test shows; a new scene must not
  // inherit it.
  engine.SetTimeScale(0.001f);
  GameplayScene s = BuildGameplayScene(engine);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_TRUE(s.env->activeSelf());
  EXPECT_EQ(GameManager::instance.TryGet(), s.gm);
}

TEST_F(LevelSetupTest, ASecondDirectorLeavesTheLiveOneRegistered) {
  GameplayScene s = BuildGameplayScene(engine);
  engine.BeginBatch();
  SceneObject& object = engine.CreateObject("Second");
  // Environment is the one field set, because creation switches it on; the others are not needed
  // since no frame follows.
  object.AddComponent<GameManager>().env = s.env;
  engine.EndBatch({&object});
  EXPECT_EQ(GameManager::instance.TryGet(), s.gm);
  EXPECT_TRUE(Errors().empty());
}

// One row per level of the first panel: the field array and the look its
// pieces get, the vehicle, the music and the extra content.
struct FieldLevelCase {
  int level;
  // False means the pieces come from Field, true from Field1.
  bool second_field;
  // The value expected after the setup, which may differ from the scene's own 0.
  int vheno;
  std::vector<bool> piece_children;  // tile, seeded, crop, harvested
  const char* music;
  const char* extra;  // extra content switched on, or null
};

// Each row also checks what must stay untouched: the other field, the other vehicle, the other
// levels and the extra content.
TEST_F(LevelSetupTest, FirstPanelLevelsFollowTheFieldTable) {
  const std::vector<FieldLevelCase> cases = {
      {0, false, 0, {true, false, false, false}, "L1", nullptr},
      {1, false, 0, {true, false, false, false}, "L2", nullptr},
      {2, false, 0, {true, false, false, false}, "L1", nullptr},
      {3, false, 0, {true, true, false, false}, "L2", nullptr},  // watering: seeded look
      {4, false, 1, {true, false, true, false}, "L1", nullptr},  // harvest: crops, harvester
      {5, false, 0, {true, false, false, false}, "L2", "TrollyCorn"},
      {6, true, 0, {true, false, false, false}, "L1", nullptr},
      {7, true, 0, {true, false, false, false}, "L2", nullptr},
      {8, true, 0, {true, false, false, false}, "L1", nullptr},
      {9, true, 0, {true, true, false, false}, "L2", nullptr},
      {10, true, 1, {true, false, true, false}, "L1", nullptr},
      {11, false, 0, {true, false, false, false}, "L2", "Trollypum"},
  };
  for (const FieldLevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    farmtest::TestWorld world;
    ResetProcessWideState(c.level);
    GameplayScene s = BuildGameplayScene(world.engine);
    world.Step();

    EXPECT_TRUE(world.Errors().empty());
    EXPECT_EQ(s.gm->levelno, c.level);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(s.levels[i]->activeSelf(), i == c.level);
    const auto& worked = c.second_field ? s.field1 : s.field;
    const auto& untouched = c.second_field ? s.field : s.field1;
    for (SceneObject* piece : worked) {
      // The material index is the level number itself, even for the second field: level 9 uses
      // Tex[9], not an index that restarts at Field1.
      EXPECT_EQ(piece->GetComponent<platform::MeshRenderer>()->material, s.tex[c.level]);
      EXPECT_EQ(ChildFlags(*piece), c.piece_children);
    }
    for (SceneObject* piece : untouched) {
      EXPECT_EQ(piece->GetComponent<platform::MeshRenderer>()->material, nullptr);
      // Four false flags are the state the builder left, so the unused field was not touched.
      EXPECT_EQ(ChildFlags(*piece), std::vector<bool>(4, false));
    }
    EXPECT_EQ(s.gm->vheno, c.vheno);
    EXPECT_TRUE(s.vehicles[c.vheno]->activeSelf());
    // Works because the default shape has exactly two vehicles: with vheno 1 the other index is 0.
    EXPECT_FALSE(s.vehicles[1 - c.vheno]->activeSelf());
    // Stops here on a missing clip, since the next line reads its name.
    ASSERT_TRUE(s.music->clip);
    EXPECT_EQ(s.music->clip->name, c.music);
    EXPECT_TRUE(s.music->isPlaying());
    // With no extra content this becomes an empty string, which equals neither name, so both
    // trolleys must be off.
    const std::string extra = c.extra ? c.extra : "";
    EXPECT_EQ(s.trolly_corn->activeSelf(), extra == "TrollyCorn");
    EXPECT_EQ(s.trolly_pum->activeSelf(), extra == "Trollypum");
  }
}

// Two values part ways here: vheno ends at 1 and the harvester is shown, while ActiveTractor keeps
// the vehicle the scene's own 0 selected.
TEST_F(LevelSetupTest, HarvestLevelPlacesTheHarvesterButHoldsTheScenesVehicle) {
  GameplayScene s = Open(4);
  EXPECT_EQ(s.gm->vheno, 1);
  // The timed sequences' vehicle is picked before the table changes vheno.
  EXPECT_EQ(s.gm->ActiveTractor.TryGet(), s.vehicles[0]);
  platform::Transform& harvester = s.vehicles[1]->transform();
  const glm::vec3 world = s.start_point->transform().position();
  // The local position can be compared with a world one because the Vehicles root is never moved
  // or turned.
  EXPECT_NEAR(harvester.localPosition().x, world.x, 1e-4f);
  EXPECT_NEAR(harvester.localPosition().z, world.z, 1e-4f);
  EXPECT_NEAR(harvester.localEulerAngles().y, 30.0f, 1e-3f);  // the point's local turn, not its world one
  EXPECT_EQ(s.gm->TractorStartPosition.TryGet(), &s.start_point->transform());
  EXPECT_FALSE(s.vehicles[0]->activeSelf());
}

// Checks the state left when the setup has finished: progress cleared, the level's text shown, the
// voice playing and the countdown not yet running.
TEST_F(LevelSetupTest, SetupEndsWaitingBehindTheInstruction) {
  GameplayScene s = Open(2);
  EXPECT_EQ(s.gm->FieldCount, 0);
  // The builder set 0.7, so a zero here was written by the setup.
  EXPECT_FLOAT_EQ(s.slider->value, 0.0f);
  EXPECT_EQ(s.inst->text, "Instruction 2");
  EXPECT_EQ(s.gm->TS.TryGet(), s.all_audio);
  EXPECT_FALSE(s.all_audio->activeSelf());  // switched off by the instruction voice
  EXPECT_TRUE(s.voice->isPlaying());
  EXPECT_EQ(s.voice->clip, s.instruction);
  EXPECT_TRUE(s.instruction_panel->activeSelf());
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_FLOAT_EQ(s.gm->m_leftTime, 0.0f);
  // Not counted: the label stays as the scene left it.
  Step(30);
  EXPECT_EQ(s.timer->text, "");
}

// Level 12 is the first of the second panel. Starting vheno at 1 matters: with 0, a kept value
// could not be told from one the first panel's table had written.
TEST_F(LevelSetupTest, SecondPanelLevelKeepsScenesVehicleAndMusic) {
  SceneShape shape;
  shape.vheno = 1;
  GameplayScene s = Open(12, shape);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(s.gm->vheno, 1);
  EXPECT_EQ(s.gm->ActiveTractor.TryGet(), s.vehicles[1]);
  EXPECT_TRUE(s.vehicles[1]->activeSelf());
  EXPECT_FALSE(s.vehicles[0]->activeSelf());
  // Compares the clip object itself: neither L1 nor L2 replaced the scene's own music, and it was
  // not started either.
  EXPECT_EQ(s.music->clip, s.scene_music);
  EXPECT_FALSE(s.music->isPlaying());
  for (SceneObject* piece : s.field) EXPECT_EQ(ChildFlags(*piece), std::vector<bool>(4, false));
  EXPECT_TRUE(s.levels[12]->activeSelf());
  EXPECT_EQ(s.inst->text, "Instruction 12");
}

TEST_F(LevelSetupTest, OnFootStartPointOnlyInItsFourLevels) {
  // Levels 16 and 22 are the counterexamples, lying between levels that do move the player.
  for (int level : {15, 16, 17, 21, 22, 23}) {
    SCOPED_TRACE("level " + std::to_string(level));
    farmtest::TestWorld world;
    ResetProcessWideState(level);
    GameplayScene s = BuildGameplayScene(world.engine);
    world.Step();
    const bool moved = level == 15 || level == 17 || level == 21 || level == 23;
    platform::Transform& player = s.player->transform();
    if (moved) {
      // The player is put one unit above the point: its world height is 2, so the player ends at
      // 3.
      const glm::vec3 expected = s.player_start_point->transform().position() + glm::vec3(0, 1, 0);
      EXPECT_NEAR(glm::distance(player.localPosition(), expected), 0.0f, 1e-4f);
      EXPECT_NEAR(player.localEulerAngles().y, 200.0f, 1e-3f);
      EXPECT_EQ(s.gm->PlayerStartingPoint.TryGet(), &s.player_start_point->transform());
    } else {
      EXPECT_EQ(player.localPosition(), glm::vec3(5, 0, 5));
      // The reference stays empty in levels that do not use the point, even though the scene has
      // one.
      EXPECT_FALSE(s.gm->PlayerStartingPoint);
    }
    EXPECT_TRUE(world.Errors().empty());
  }
}

// Choosing the vehicle must not depend on the loop over the pieces. With none in Field1, vheno
// still goes from the scene's 1 to 0, while ActiveTractor, picked earlier, remains vehicle 1.
TEST_F(LevelSetupTest, EmptyFieldArrayStillSetsVheno) {
  SceneShape shape;
  shape.field1_pieces = 0;
  shape.vheno = 1;
  shape.tex = 0;  // never read: there is no piece to give it to
  GameplayScene s = Open(6, shape);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(s.gm->vheno, 0);
  EXPECT_EQ(s.gm->ActiveTractor.TryGet(), s.vehicles[1]);
  EXPECT_TRUE(s.vehicles[0]->activeSelf());
  EXPECT_FALSE(s.all_audio->activeSelf());  // the setup ran to its end
}

TEST_F(LevelSetupTest, VehicleStartsAfterTheLevelContentInTheSameStartPass) {
  // Content of the level (its route) starts first; the vehicle, activated
  // later by the setup, starts later in the same pass.
  struct Recorder : platform::Component {
    // Must be set before the step, because Start writes through it without a check.
    std::vector<std::string>* order = nullptr;
    void Start() override { order->push_back(sceneObject().name()); }
  };
  std::vector<std::string> order;
  game::MainMenuManager::Level_num = 3;
  GameplayScene s = BuildGameplayScene(engine);
  // Both objects are still inactive at this point, so each recorder starts only once the setup has
  // switched its object on.
  s.levels[3]->AddComponent<Recorder>().order = &order;
  s.vehicles[0]->AddComponent<Recorder>().order = &order;
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"L3", "Vehicle0"}));
}

// Scene data the setup relies on but does not have: one error line, the
// setup stops before reading past an array, and the frames go on.
struct FaultCase {
  const char* name;
  int level;
  SceneShape shape;
  // Text the error line must contain, usually the array and index that failed, so a row cannot
  // pass on some other fault.
  const char* error_part;
};

TEST_F(LevelSetupTest, ShortSceneDataIsOneErrorLine) {
  // Applies one edit to a default shape, so a row states just what it breaks. With five levels the
  // valid indices are 0 to 4, and level 7 must be reported as Levels[7].
  auto shape = [](auto edit) {
    SceneShape s;
    edit(s);
    return s;
  };
  const std::vector<FaultCase> cases = {
      {"level index above 23", 24, SceneShape{}, "Level_num 24"},
      {"negative level index", -1, SceneShape{}, "Level_num -1"},
      {"short Levels", 7, shape([](SceneShape& s) { s.levels = 5; }), "Levels[7]"},
      {"short Tex", 9, shape([](SceneShape& s) { s.tex = 4; }), "Tex[9]"},
      {"short Instruc", 20, shape([](SceneShape& s) { s.instruc = 12; }), "Instruc[20]"},
      {"one vehicle, harvest level", 4, shape([](SceneShape& s) { s.vehicles = 1; }), "Vehicale[1]"},
      {"scene vheno past Vehicale", 14, shape([](SceneShape& s) { s.vheno = 2; }), "Vehicale[2]"},
      {"field pieces without children", 0, shape([](SceneShape& s) { s.piece_children = 0; }), "child"},
      {"watering piece without its seeded look", 3, shape([](SceneShape& s) { s.piece_children = 1; }), "child"},
      {"field piece without renderer", 1, shape([](SceneShape& s) { s.piece_renderer = false; }), "MeshRenderer"},
      {"no on-foot start point", 21, shape([](SceneShape& s) { s.player_start_point = false; }), "PlayerStartingPoint"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    farmtest::TestWorld world;
    ResetProcessWideState(c.level);
    GameplayScene s = BuildGameplayScene(world.engine, c.shape);
    // Three frames and not one, to show that the failed setup is not tried again and logged a
    // second time.
    world.Step(3);
    const auto errors = world.Errors();
    // Must hold before errors[0] is read below; an empty list would be indexed past its end.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameManager.Start"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error_part), std::string::npos) << errors[0];
    // The setup stopped: no instruction voice.
    EXPECT_FALSE(s.voice->isPlaying());
  }
}

TEST_F(LevelSetupTest, ANewGameplaySceneRegistersItsOwnDirector) {
  GameplayScene first;
  GameplayScene second;
  // The scene builder writes through this pointer, so moving it decides which struct receives the
  // next load.
  GameplayScene* building = &first;
  engine.SetBuildList({"Menu", "SampleScene"});
  engine.SetSceneBuilder([&](platform::Engine& e, const std::string& name) {
    if (name == "SampleScene") *building = BuildGameplayScene(e);
  });
  game::MainMenuManager::Level_num = 1;
  engine.LoadSceneNow("SampleScene");
  Step();
  ASSERT_EQ(GameManager::instance.TryGet(), first.gm);
  // A checked reference, taken before the restart, because the plain pointers in the first struct
  // cannot tell that their objects are gone.
  platform::Ref<GameManager> old_director = first.gm;

  // Has to be redirected before the restart, or the new scene would overwrite the first struct.
  building = &second;
  first.gm->GamePlayUIFunc("Restart");
  Step(2);
  EXPECT_FALSE(old_director);
  EXPECT_EQ(GameManager::instance.TryGet(), second.gm);
  EXPECT_EQ(game::AudioManagerBG::instance1234.TryGet(), second.audio);
  // The level number is static and survives the reload, so the restarted scene opens level 1
  // again.
  EXPECT_EQ(second.gm->levelno, 1);
  EXPECT_TRUE(second.levels[1]->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace leveltest
