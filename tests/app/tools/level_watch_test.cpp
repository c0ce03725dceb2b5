// The run summary's watcher: each play of a level is one entry, however the
// play ended and whatever the next one reuses.

#include "app/tools/level_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/gameplay_scene.h"
#include "support/engine_fixture.h"

namespace farmapp {
void PrintTo(LevelOutcome outcome, std::ostream* out) { *out << OutcomeName(outcome); }
}  // namespace farmapp

namespace {

using farmapp::LevelOutcome;
using farmapp::LevelWatch;

// The small gameplay scene of the level tests, opened through a build list
// with a menu, and watched after every frame as the headless run does.
struct WatchedWorld : farmtest::TestWorld {
  leveltest::GameplayScene scene;
  std::vector<std::string> lines;
  LevelWatch watch{[this](const std::string& line) { lines.push_back(line); }, ""};

  WatchedWorld() {
    leveltest::ResetProcessWideState(3);
    engine.SetBuildList({"MainMenu", "SampleScene"});
    engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
      if (name == "SampleScene") scene = leveltest::BuildGameplayScene(e);
    });
    engine.LoadSceneNow("SampleScene");
    Frames(2);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Step();
      watch.AfterFrame(engine);
    }
  }
  // The level's own buttons, as the panels' buttons call them.
  void Button(const std::string& name) {
    scene.gm->GamePlayUIFunc(name);
    Frames(2);
  }
  void Fail() {
    scene.failed_panel->SetActive(true);
    Frames(2);
  }
  void Complete() {
    scene.complete_panel->SetActive(true);
    Frames(2);
  }
  void BackFromTheMenu() {
    engine.LoadScene("SampleScene");
    Frames(2);
  }
  std::vector<LevelOutcome> Outcomes() const {
    std::vector<LevelOutcome> out;
    for (const auto& result : watch.results()) out.push_back(result.outcome);
    return out;
  }
};

TEST(LevelWatch, EveryPlayIsAnEntryOfItsOwn) {
  using enum LevelOutcome;
  struct Case {
    const char* name;
    std::function<void(WatchedWorld&)> play;
    std::vector<LevelOutcome> outcomes;  // after the run's end
  };
  const Case cases[] = {
      {"one play, completed", [](WatchedWorld& w) { w.Complete(); }, {Complete}},
      {"failed, restarted, failed again",
       [](WatchedWorld& w) {
         w.Fail();
         w.Button("Restart");
         w.Fail();
       },
       {Failed, Failed}},
      {"failed, restarted, completed",
       [](WatchedWorld& w) {
         w.Fail();
         w.Button("Restart");
         w.Complete();
       },
       {Failed, Complete}},
      {"restarted from the pause panel",
       [](WatchedWorld& w) {
         w.Button("Pause");
         w.Button("Restart");
         w.Complete();
       },
       {None, Complete}},
      {"restarted twice from the pause panel",
       [](WatchedWorld& w) {
         w.Button("Pause");
         w.Button("Restart");
         w.Button("Pause");
         w.Button("Restart");
       },
       {None, None, None}},
      {"to the menu from the pause panel, then the same level",
       [](WatchedWorld& w) {
         w.Button("Pause");
         w.Button("Menu");
         w.BackFromTheMenu();
         w.Complete();
       },
       {None, Complete}},
      {"failed, to the menu, then the same level",
       [](WatchedWorld& w) {
         w.Fail();
         w.Button("Menu");
         w.BackFromTheMenu();
         w.Fail();
       },
       {Failed, Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedWorld w;
    c.play(w);
    w.watch.Finish(w.engine);
    EXPECT_EQ(w.Outcomes(), c.outcomes);
    EXPECT_EQ(w.lines.size(), c.outcomes.size());
    for (const auto& result : w.watch.results()) EXPECT_EQ(result.level, 3);
  }
}

TEST(LevelWatch, ARestartAfterAnOutcomeStartsAPlayWithNoOutcomeShowing) {
  // A replay ends once its recording is played out and an outcome shows: a
  // restart pressed last must not count as that outcome.
  WatchedWorld w;
  w.Fail();
  EXPECT_TRUE(w.watch.outcome_showing());
  EXPECT_EQ(w.watch.outcomes(), 1u);
  w.Button("Restart");
  EXPECT_FALSE(w.watch.outcome_showing());
  ASSERT_EQ(w.watch.results().size(), 2u);
  EXPECT_EQ(w.watch.results().back().outcome, LevelOutcome::None);
  w.Complete();
  EXPECT_TRUE(w.watch.outcome_showing());
  EXPECT_EQ(w.watch.outcomes(), 2u);
}

TEST(LevelWatch, APlayCountsItsOwnFramesAfterARestart) {
  WatchedWorld w;
  w.Frames(30);
  w.Fail();
  w.Button("Restart");
  w.Frames(10);
  w.Complete();
  ASSERT_EQ(w.watch.results().size(), 2u);
  const auto& first = w.watch.results()[0];
  const auto& second = w.watch.results()[1];
  EXPECT_GT(first.frames, second.frames);
  // The restarted play begins with the frame after the reload.
  EXPECT_EQ(second.frames, 10 + 2 + 1);
}

}  // namespace
