// The level's mission over the pause panel: the level's own words, and room
// for them between the panel's title and its buttons at every window shape.

#include "app/window/pause_reminder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/session/button_keys.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::CanvasRect;
using farmapp::window::PauseReminderNow;

// Loads the real scenes for several levels, presses the game's own buttons to reach the pause
// panel, then holds the reminder's words and box against the live objects. The level number is a
// static that is set before the scenes load, and the Splash scene comes first because later panels
// use what it brings up. No reminder may come back until Pause has been pressed.
class PauseReminderTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    engine.Service<platform::Input>();
    engine.Service<platform::UISystem>();
    farmapp::InstallButtonKeys(engine);
    platform::InstallSceneFiles(engine, std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
  }
};

TEST_F(PauseReminderTest, SaysTheMissionBetweenThePanelsTitleAndItsButtons) {
  for (const int level : {0, 4, 12, 14}) {
    SCOPED_TRACE(level);
    game::MainMenuManager::Level_num = level;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step(2);
    auto& ui = engine.Service<platform::UISystem>();
    ASSERT_TRUE(ui.PressButton("Skip"));
    Step(2);
    EXPECT_FALSE(PauseReminderNow(engine, ui.scaler().canvasSize())) << "shown while the level plays";
    ASSERT_TRUE(ui.PressButton("Pause"));
    Step(2);
    // The shapes run from 4:3 (1024 x 768) through 16:9 to about 2.16:1 (844 x 390). The canvas
    // size is read again after each change, since the reminder is laid out in canvas units, not
    // window pixels.
    for (const glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(844, 390), glm::vec2(1024, 768)}) {
      ui.SetWindowSize(window);
      const glm::vec2 canvas = ui.scaler().canvasSize();
      const auto reminder = PauseReminderNow(engine, canvas);
      ASSERT_TRUE(reminder) << "nothing over the pause panel";
      std::string said;
      // Joining the lines with single spaces undoes the wrapping, so the comparison holds wherever
      // a window shape breaks the text, and a dropped or doubled word still shows.
      for (const std::string& line : reminder->lines) said += (said.empty() ? "" : " ") + line;
      EXPECT_EQ(said, game::GameManager::instance->Inst->text);
      const platform::SceneObject& pause = *game::GameManager::instance->LevelPausePanal;
      for (const auto& child : pause.children()) {
        const auto* rect = child->GetComponent<platform::UIRect>();
        // Children without a rectangle, or hidden ones, take no room on the screen, so an overlap
        // with them would mean nothing.
        if (!rect || !child->activeInHierarchy()) continue;
        EXPECT_FALSE(farmapp::window::RectsOverlap(reminder->box, rect->ScreenRect()))
            << child->name() << " at " << window.x << " x " << window.y;
      }
    }
  }
}

}  // namespace
