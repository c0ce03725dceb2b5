// The shipped gameplay scene's buttons pressed with the mouse, as a player
// presses them: pause and resume while playing, the same presses where a
// panel in front covers them, and "Skip" in a level that starts on foot at
// its own point.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;
using platform::SceneObject;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

constexpr const char* kPause = "Canvas/Pause";
constexpr const char* kResume = "Canvas/LevelPausePanal/Resume";

class ShippedButtons : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    platform::InstallSceneFiles(engine, kScenes);
    engine.Service<platform::UISystem>();  // pointers reach the buttons, as in a front end
  }

  GameManager& Open(int level) {
    game::MainMenuManager::Level_num = level;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
    return *GameManager::instance;
  }

  // "Skip", then the character is set down beside the vehicle and drives off
  // with it: the level's sounds are on again.
  void StartDriving(GameManager& gm) {
    Click(engine.FindByPath("Canvas/InstructionPanal/Skip")->GetComponent<platform::UIRect>()->ScreenRect());
    SceneObject& vehicle = *gm.Vehicale.at(gm.vheno);
    gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.0);
    ASSERT_FALSE(gm.Player->activeSelf()) << "the handover to driving did not happen";
    ASSERT_TRUE(gm.TS->activeSelf());
  }

  static glm::vec2 Middle(const glm::vec4& rect) { return {rect.x + rect.z / 2, rect.y + rect.w / 2}; }

  void Click(const glm::vec4& rect) { Click(Middle(rect)); }
  void Click(glm::vec2 at) {
    auto& input = engine.Service<platform::Input>();
    input.SetMousePosition(at);
    input.SetMouseButton(0, true);
    Step();
    input.SetMouseButton(0, false);
    Step();
  }

  glm::vec4 RectOf(const std::string& path) {
    return engine.FindByPath(path)->GetComponent<platform::UIRect>()->ScreenRect();
  }

  // A point of the button's rectangle where a panel in front takes the press
  // without a button of its own there; none when its buttons cover it all.
  std::optional<glm::vec2> CoveredPointOf(const std::string& path) {
    auto& ui = engine.Service<platform::UISystem>();
    const glm::vec4 r = RectOf(path);
    for (float fy : {0.5f, 0.2f, 0.8f}) {
      for (float fx : {0.5f, 0.15f, 0.85f}) {
        const glm::vec2 p{r.x + r.z * fx, r.y + r.w * fy};
        platform::UIRect* hit = ui.HitTest(p);
        SceneObject* receiver = hit ? platform::UISystem::PointerReceiver(*hit) : nullptr;
        if (receiver && !receiver->GetComponent<platform::Button>()) return p;
      }
    }
    return std::nullopt;
  }

  struct Seen {
    bool pause_panel;
    float time_scale;
    bool sounds;  // GameManager.TS
    bool music_paused;
    bool operator==(const Seen&) const = default;
  };
  Seen Look(GameManager& gm) {
    return {gm.LevelPausePanal->activeSelf(), platform::Time::timeScale(), gm.TS->activeSelf(),
            gm.BgSound->isPaused()};
  }
};

TEST_F(ShippedButtons, PauseAndResumeWhileDriving) {
  GameManager& gm = Open(14);
  StartDriving(gm);
  const Seen playing = Look(gm);
  EXPECT_EQ(playing, (Seen{false, 1.0f, true, false}));

  Click(RectOf(kPause));
  EXPECT_EQ(Look(gm), (Seen{true, 0.001f, false, true}));
  Click(RectOf(kResume));
  EXPECT_EQ(Look(gm), playing);
  EXPECT_TRUE(gm.BgSound->isPlaying());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A press where a full-screen panel covers the button never reaches it.
TEST_F(ShippedButtons, PauseAndResumeBehindTheInstructionAndOutcomePanelsDoNothing) {
  enum class Front { Instruction, Complete, Failed };
  struct Row {
    const char* what;
    Front front;
    bool paused_first;  // the pause panel is open under the panel in front
    const char* pressed;
  };
  const Row rows[] = {
      {"Pause behind the instruction", Front::Instruction, false, kPause},
      {"Pause behind the complete panel", Front::Complete, false, kPause},
      {"Pause behind the failed panel", Front::Failed, false, kPause},
      {"Resume behind the complete panel", Front::Complete, true, kResume},
      {"Resume behind the failed panel", Front::Failed, true, kResume},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GameManager& gm = Open(14);
    if (row.front != Front::Instruction) {
      StartDriving(gm);
      if (row.paused_first) gm.GamePlayUIFunc("Pause");
      // The outcome comes while paused when the countdown runs out there.
      if (row.front == Front::Complete) gm.LevelComplete();
      if (row.front == Front::Failed) gm.LevelFailed();
      Step();
    }
    // The button itself is live: uncovered, a press would reach it.
    ASSERT_TRUE(engine.FindByPath(row.pressed)->activeInHierarchy());
    const Seen before = Look(gm);
    const std::optional<glm::vec2> covered = CoveredPointOf(row.pressed);
    if (!covered) {
      // The panel's own buttons cover it whole: they take the press, so it
      // still never reaches the one behind.
      auto* hit = engine.Service<platform::UISystem>().HitTest(Middle(RectOf(row.pressed)));
      ASSERT_NE(hit, nullptr);
      EXPECT_NE(platform::UISystem::PointerReceiver(*hit), engine.FindByPath(row.pressed));
      continue;
    }
    Click(*covered);
    EXPECT_EQ(Look(gm), before);
    EXPECT_EQ(engine.ActiveScene().name(), "SampleScene");
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ShippedButtons, SkipInLevel17StartsTheCharacterOnFootAtItsStartPoint) {
  GameManager& gm = Open(17);
  Click(RectOf("Canvas/InstructionPanal/Skip"));
  ASSERT_FALSE(gm.InstructionPanal->activeSelf());
  ASSERT_TRUE(gm.Player->activeSelf());
  SceneObject* start = platform::FindWithTag("PlayerStartingPoint");
  ASSERT_NE(start, nullptr);
  // Set down a metre above its point; the two frames of the click let it settle a little.
  const glm::vec3 at = gm.Player->transform().position();
  const glm::vec3 point = start->transform().position();
  EXPECT_NEAR(at.x, point.x, 0.05f);
  EXPECT_NEAR(at.z, point.z, 0.05f);
  EXPECT_NEAR(at.y, point.y + 1.0f, 0.1f);
  EXPECT_GT(glm::distance(at, gm.Vehicale.at(gm.vheno)->transform().position()), 5.0f) << "not at the vehicle";
  // Nothing is on the vehicle from the start: its trolley and loads stay hidden.
  const game::CheckPoint& events = *game::CheckPoint::inst;
  for (size_t i = 0; i < events.Tractoritems.size(); ++i) EXPECT_FALSE(events.Tractoritems[i]->activeSelf()) << i;
  for (const auto& load : {events.item, events.item1, events.item2, events.item3, events.item4}) {
    EXPECT_FALSE(load->activeInHierarchy()) << load->Path();
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
