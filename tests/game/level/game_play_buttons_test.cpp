// The gameplay scene's buttons: six fixed names dispatched by GamePlayUIFunc,
// bound through the named-operation table as a scene file binds them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/shared/saved_keys.h"
#include "gameplay_scene.h"
#include "support/engine_fixture.h"

namespace leveltest {
namespace {

using game::GameManager;
namespace keys = game::keys;

// A gameplay scene opened through the build list, so "Restart", "Menu" and
// "Next" have scenes to load.
struct ButtonWorld : farmtest::TestWorld {
  // Refilled by the scene builder at each load of SampleScene, so after "Restart" it points at the
  // new objects. Loading "Menu" leaves it as it was, which is why the checks made there look only
  // at the engine and the store.
  GameplayScene scene;
  platform::Button* button = nullptr;

  explicit ButtonWorld(int level) {
    // Runs before the load, so the director's first frame already sees the chosen level and a
    // cleared countdown flag.
    ResetProcessWideState(level);
    engine.SetBuildList({"Menu", "SampleScene"});
    // The callback keeps this pointer and writes to scene, so a ButtonWorld has to stay where it
    // was constructed. "Menu" gets no objects and is simply an empty scene to arrive in.
    engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
      if (name == "SampleScene") scene = BuildGameplayScene(e);
    });
    engine.LoadSceneNow("SampleScene");
    Step();
  }

  // A button of the scene bound to the director with its fixed name.
  bool Press(const std::string& name) {
    if (!button) button = &engine.CreateObject("Button").AddComponent<platform::Button>();
    // The binding is replaced on every press, so one button object can stand for any of the six
    // names and targets the director that scene holds at that moment.
    button->onClick = {platform::OperationBinding{platform::Ref<platform::Component>(scene.gm), "GamePlayUIFunc",
                                                  platform::OpArg(name)}};
    return button->Press();
  }
  const std::string& ActiveScene() { return engine.ActiveScene().name(); }
};

TEST(GamePlayButtons, EveryButtonNameThroughItsBinding) {
  struct Case {
    const char* name;
    std::function<void(ButtonWorld&)> before;
    std::function<void(ButtonWorld&)> check;  // after the press and one frame
  };
  // Each row gets a fresh world at level 2; a null before means the button is pressed straight
  // after the level setup.
  const std::vector<Case> cases = {
      {"Restart", nullptr,
       [](ButtonWorld& w) {
         EXPECT_EQ(w.ActiveScene(), "SampleScene");
         // The constructor's load counts as the first, the restart as the second.
         EXPECT_EQ(w.engine.scene_loads(), 2);
         EXPECT_EQ(GameManager::instance.TryGet(), w.scene.gm);  // the reloaded scene's director
       }},
      {"Menu", [](ButtonWorld& w) { w.scene.gm->GamePlayUIFunc("Pause"); },
       [](ButtonWorld& w) {
         EXPECT_EQ(w.ActiveScene(), "Menu");
         EXPECT_TRUE(w.engine.Service<platform::KeyValueStore>().All().empty());  // no return flag
         EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.001f);                      // left to the next scene
       }},
      {"Next", nullptr,
       [](ButtonWorld& w) {
         EXPECT_EQ(w.ActiveScene(), "Menu");
         // Comparing the whole store also proves that no other key was written. Level 2 lies in
         // the range 0 to 10, which uses kIsNext.
         EXPECT_EQ(w.engine.Service<platform::KeyValueStore>().All(), (std::map<std::string, int>{{keys::kIsNext, 1}}));
       }},
      {"Pause", nullptr,
       [](ButtonWorld& w) {
         EXPECT_TRUE(w.scene.pause_panel->activeSelf());
         EXPECT_FALSE(w.scene.all_audio->activeSelf());
         EXPECT_TRUE(w.scene.music->isPaused());
         EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.001f);
       }},
      {"Resume", [](ButtonWorld& w) { w.scene.gm->GamePlayUIFunc("Pause"); },
       [](ButtonWorld& w) {
         EXPECT_FALSE(w.scene.pause_panel->activeSelf());
         EXPECT_TRUE(w.scene.all_audio->activeSelf());
         EXPECT_TRUE(w.scene.music->isPlaying());
         EXPECT_FLOAT_EQ(w.engine.time().timeScale, 1.0f);
       }},
      {"Skip", [](ButtonWorld& w) { w.engine.SetTimeScale(0.001f); },
       [](ButtonWorld& w) {
         GameplayScene& s = w.scene;
         EXPECT_FALSE(s.instruction_panel->activeSelf());
         EXPECT_FALSE(s.kart_cam->activeSelf());
         EXPECT_TRUE(s.thps_cam->activeSelf());
         EXPECT_TRUE(s.bg_canvas->activeSelf());
         EXPECT_TRUE(s.player->activeSelf());
         EXPECT_TRUE(GameManager::m_startTimer);
         // 630 s less one frame is about 629.98 s, which in whole units is 10 minutes and 29
         // seconds.
         EXPECT_EQ(s.timer->text, "1 0 : 2 9");
         EXPECT_FLOAT_EQ(w.engine.time().timeScale, 1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w(2);
    if (c.before) c.before(w);
    EXPECT_TRUE(w.Press(c.name));
    // Scene changes are only requested by the press and take place in this frame, so the checks
    // can't run before it.
    w.Step();
    c.check(w);
    EXPECT_TRUE(w.Errors().empty());
  }
}

TEST(GamePlayButtons, NamesThatDifferInCaseOrSpacingDoNothing) {
  for (const char* name : {"restart", "RESTART", "menu", "next", "pause", "resume", "skip", "Skip ", " Menu", ""}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    ButtonWorld w(2);
    w.scene.gm->GamePlayUIFunc(name);
    // Looked at before the step, because a wrongly requested load would no longer be pending
    // afterwards.
    EXPECT_FALSE(w.engine.HasPendingSceneLoad());
    w.Step();
    EXPECT_EQ(w.ActiveScene(), "SampleScene");
    EXPECT_EQ(w.engine.scene_loads(), 1);
    EXPECT_TRUE(w.engine.Service<platform::KeyValueStore>().All().empty());
    EXPECT_TRUE(w.scene.instruction_panel->activeSelf());
    EXPECT_FALSE(w.scene.pause_panel->activeSelf());
    EXPECT_FALSE(GameManager::m_startTimer);
    EXPECT_FLOAT_EQ(w.engine.time().timeScale, 1.0f);
  }
}

TEST(GamePlayButtons, NextSetsTheReturnFlagOfTheLevelsPanel) {
  struct Case {
    int level;
    const char* flag;  // null: none
  };
  // The rows sit on the edges of the ranges: 0 to 10 give kIsNext and 12 to 22 give kIsNext1,
  // while 11 and 23, the last level of each panel, give kIsNext2. Numbers outside 0 to 23 write
  // nothing.
  const Case cases[] = {
      {0, keys::kIsNext},   {10, keys::kIsNext},  {11, keys::kIsNext2}, {12, keys::kIsNext1},
      {22, keys::kIsNext1}, {23, keys::kIsNext2}, {30, nullptr},        {-2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The scene has 24 levels, so a number outside them, such as 30, opens level 0 first. The real
    // case value is put into levelno only after the setup has run.
    ButtonWorld w(c.level >= 0 && c.level < 24 ? c.level : 0);
    w.scene.gm->levelno = c.level;
    w.scene.gm->GamePlayUIFunc("Next");
    w.Step();
    EXPECT_EQ(w.ActiveScene(), "Menu");
    std::map<std::string, int> expected;
    if (c.flag) expected[c.flag] = 1;
    EXPECT_EQ(w.engine.Service<platform::KeyValueStore>().All(), expected);
  }
}

TEST(GamePlayButtons, SkipPutsTheStartingLoadOnTheVehicle) {
  struct Case {
    int level;
    int load;  // index into item .. item4, -1 for none
  };
  const Case cases[] = {{15, 4}, {21, 2}, {23, 3}, {17, -1}, {2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ButtonWorld w(c.level);
    w.scene.gm->GamePlayUIFunc("Skip");
    GameplayScene& s = w.scene;
    // Tractor item 4 goes with every load, whichever it is. For level 21 that means tractor item 4
    // and loads[2] are on and the rest off; for level 17 all thirteen stay off.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.tractor_items[i]->activeSelf(), i == 4 && c.load >= 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.loads[i]->activeSelf(), i == c.load);
    // Every level still starts on foot.
    EXPECT_TRUE(s.player->activeSelf());
    EXPECT_TRUE(GameManager::m_startTimer);
  }
}

TEST(GamePlayButtons, ResumeRestartsTheMusicFromItsBeginning) {
  ButtonWorld w(0);
  // Playing for two seconds first makes the final check meaningful: a position of zero can then
  // only come from a restart of the clip.
  w.StepSeconds(2.0);
  ASSERT_GT(w.scene.music->time(), 1.0f);
  w.scene.gm->GamePlayUIFunc("Pause");
  w.scene.gm->GamePlayUIFunc("Resume");
  EXPECT_TRUE(w.scene.music->isPlaying());
  EXPECT_FLOAT_EQ(w.scene.music->time(), 0.0f);
}

TEST(GamePlayButtons, RunningCountdownSurvivesTheRestart) {
  ButtonWorld w(2);
  w.scene.gm->GamePlayUIFunc("Skip");
  w.Step(5);
  w.scene.gm->GamePlayUIFunc("Pause");
  // The rebuild doesn't call ResetProcessWideState, so the flag set by "Skip" carries over into
  // the new scene.
  w.scene.gm->GamePlayUIFunc("Restart");
  w.Step();
  // The new director starts waiting, with the process-wide flag still set.
  EXPECT_TRUE(GameManager::m_startTimer);
  // "Pause" had set 0.001, so the restarted level must have put the scale back, unlike the way to
  // "Menu", which leaves it.
  EXPECT_FLOAT_EQ(w.engine.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(w.scene.gm->m_leftTime, 0.0f);
  EXPECT_TRUE(w.scene.instruction_panel->activeSelf());
  // With the flag set and zero seconds left, a director that counted here would go below zero at
  // once; thirty frames show that it waits for "Skip".
  w.Step(30);
  EXPECT_FLOAT_EQ(w.scene.gm->m_leftTime, 0.0f);
}

}  // namespace
}  // namespace leveltest
