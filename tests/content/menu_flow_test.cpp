// The road from the splash to a level through the shipped menu and cutscene
// scenes, pressing their buttons as a player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

// Walks the scene flow by pressing buttons and letting game time run, checking after each wait
// which scene is active. The fixture starts every test in the first scene of the build list, and
// each press must follow the one that opens its panel, since a button has to be active in the
// hierarchy to be pressed. The chosen level travels between scenes in the static Level_num; the
// set-piece test writes it directly and opens the cutscene without the menu.
const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

class MenuRoad : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    engine.LoadSceneNow(engine.BuildList().front());
    Step();
  }

  // Calls the button itself instead of sending a mouse click, so whether another panel covers it
  // is not tested; only its active and interactable states are. A failed ASSERT here ends this
  // helper alone and the calling test carries on, so later failures may only follow from the first
  // one. The closing step gives the scene a frame to react before the next lookup.
  void Press(const std::string& path) {
    platform::SceneObject* object = engine.FindByPath(path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->activeInHierarchy()) << path;
    auto* button = object->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->interactable) << path << " is locked";
    EXPECT_TRUE(button->Press()) << path;
    Step();
  }

  const std::string& Scene() { return engine.ActiveScene().name(); }
};

TEST_F(MenuRoad, SplashLeadsToTheMenuAndTheFirstLevelPlays) {
  ASSERT_EQ(Scene(), "Splash");
  StepSeconds(4.0);  // the app-open moment, then build index 1
  ASSERT_EQ(Scene(), "MainMenu");
  Press("MenuCanvas/MainCanvas/Play");
  Press("MenuCanvas/ModeSelection/F1");
  Press("MenuCanvas/LevelPanel1/0");
  EXPECT_EQ(game::MainMenuManager::Level_num, 0);
  Press("MenuCanvas/SelectionPanal/Start");
  StepSeconds(6.5);
  ASSERT_EQ(Scene(), "SampleScene");
  // The level setup runs in the scene's first frame, so levelno is read only after it.
  Step();
  EXPECT_EQ(game::GameManager::instance->levelno, 0);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(MenuRoad, LockedLevelButtonsCannotBePressedOnAFreshStart) {
  StepSeconds(4.0);
  Press("MenuCanvas/MainCanvas/Play");
  Press("MenuCanvas/ModeSelection/F1");
  // Read rather than pressed, because Press treats a locked button as a failure.
  EXPECT_FALSE(engine.FindByPath("MenuCanvas/LevelPanel1/1")->GetComponent<platform::Button>()->interactable);
}

// A player with only a mouse or a finger leaves the level's selection panel
// by its Back button, which goes where the back key goes: the first level
// panel, also for a level chosen on the second.
TEST_F(MenuRoad, TheSelectionPanelsBackButtonGoesWhereTheBackKeyGoes) {
  StepSeconds(4.0);
  Press("MenuCanvas/MainCanvas/Play");
  for (const char* mode : {"F1", "C1"}) {
    SCOPED_TRACE(mode);
    const bool first = std::string(mode) == "F1";
    Press(std::string("MenuCanvas/ModeSelection/") + mode);
    Press(first ? "MenuCanvas/LevelPanel1/0" : "MenuCanvas/LevelPanel2/12");
    Press("MenuCanvas/SelectionPanal/Back");
    EXPECT_FALSE(engine.FindByPath("MenuCanvas/SelectionPanal")->activeSelf());
    EXPECT_FALSE(engine.FindByPath("City")->activeSelf());
    EXPECT_FALSE(engine.FindByPath(first ? "MenuCanvas/SelectionPanal/Sel0" : "MenuCanvas/SelectionPanal/Sel12")
                     ->activeSelf());
    ASSERT_TRUE(engine.FindByPath("MenuCanvas/LevelPanel1")->activeSelf());
    Press("MenuCanvas/LevelPanel1/Back");  // to the mode selection for the next round
  }
}

TEST_F(MenuRoad, ACutsceneLevelPlaysItsCallThenTheLevel) {
  StepSeconds(4.0);
  Press("MenuCanvas/MainCanvas/Play");
  Press("MenuCanvas/ModeSelection/C1");
  Press("MenuCanvas/LevelPanel2/12");
  EXPECT_EQ(game::MainMenuManager::Level_num, 12);
  // The menu repaints the tractor's body for the chosen level (entry 0 for 12).
  ASSERT_EQ(engine.Find("Tractor")->GetComponent<platform::MeshRenderer>()->material->mainTexture->name,
            "TractorPaintRed");
  Press("MenuCanvas/SelectionPanal/Start");
  StepSeconds(6.5);
  ASSERT_EQ(Scene(), "CutScene");
  EXPECT_TRUE(engine.FindByPath("SetPieces/Piece12")->activeSelf());
  StepSeconds(4.0);
  EXPECT_EQ(engine.FindByPath("Canvas/Dialogue")->GetComponent<platform::Text>()->text,
            "Farmer: Good Evening Man, How are you and what is going on ?");
  // Leaves the cutscene before its dialogue has run out; the level chosen in the menu must still
  // be 12 once the gameplay scene is up.
  Press("Canvas/Skip");
  StepSeconds(3.5);
  ASSERT_EQ(Scene(), "SampleScene");
  Step();
  EXPECT_EQ(game::GameManager::instance->levelno, 12);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The set piece shown with a call is the caller's: the person standing in it
// is named after whoever speaks the call's caller lines.
TEST(CutSceneSetPieces, EachCallShowsTheOneWhoCalls) {
  for (int level : {12, 13, 17, 19}) {
    SCOPED_TRACE(level);
    // A new world for each level, so no scene or piece left from the previous call can satisfy the
    // checks.
    farmtest::TestWorld world;
    platform::InstallSceneFiles(world.engine, kScenes);
    game::MainMenuManager::Level_num = level;
    world.engine.LoadSceneNow("CutScene");
    world.StepSeconds(7.5);  // the caller's first line
    const std::string line = world.engine.FindByPath("Canvas/Dialogue")->GetComponent<platform::Text>()->text;
    // The speaker is the text before the first colon, with spaces removed to match object names: a
    // line starting "Bus Driver:" would call for a child named "CallerBusDriver".
    std::string caller = line.substr(0, line.find(':'));
    std::erase(caller, ' ');
    platform::SceneObject* shown = nullptr;
    for (const auto& piece : world.engine.FindByPath("SetPieces")->children()) {
      // Keeps the last active piece, and stays null when none is shown, which the assertion below
      // catches before the pointer is used.
      if (piece->activeSelf()) shown = piece.get();
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Piece" + std::to_string(level));
    bool has_caller = false;
    for (const auto& child : shown->children()) has_caller = has_caller || child->name() == "Caller" + caller;
    EXPECT_TRUE(has_caller) << shown->Path() << " does not show Caller" << caller << " (\"" << line << "\")";
  }
}

}  // namespace
