// The countdown, the two outcomes and the unlock counters they raise.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/shared/saved_keys.h"
#include "gameplay_scene.h"
#include "support/engine_fixture.h"

namespace leveltest {
namespace {

using game::GameManager;
namespace keys = game::keys;

class CountdownTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override { ResetProcessWideState(2); }

  // A level behind its instruction panel.
  GameplayScene OpenLevel() {
    GameplayScene s = BuildGameplayScene(engine);
    Step();
    return s;
  }
};

TEST_F(CountdownTest, FirstCountedFrameShowsOneSecondLess) {
  GameplayScene s = OpenLevel();
  EXPECT_FLOAT_EQ(s.gm->GetInitialTime(), 630.0f);
  s.gm->GamePlayUIFunc("Skip");
  EXPECT_FLOAT_EQ(s.gm->m_leftTime, 630.0f);
  Step();
  EXPECT_EQ(s.timer->text, "1 0 : 2 9");
  EXPECT_EQ(s.gm->m_startingMinutes, 10);
  EXPECT_EQ(s.gm->m_seconds, 29);
  EXPECT_EQ(s.gm->GetLeftMinutes(), 10);
  EXPECT_EQ(s.gm->GetLeftSeconds(), 29);
  // While counting, the starting fields hold what is left in whole units.
  EXPECT_FLOAT_EQ(s.gm->GetInitialTime(), 629.0f);
}

TEST_F(CountdownTest, LabelPattern) {
  struct Case {
    int minutes, seconds;
    const char* label;  // after the first counted frame
  };
  const Case cases[] = {
      {10, 30, "1 0 : 2 9"}, {9, 6, "0 9 : 0 5"},
      {0, 1, "0 0 : 0 0"},                             // 0.98 s left: still counting, shown as zero
      {1, 0, "0 0 : 5 9"},   {123, 10, "12 3 : 0 9"},  // three digits keep their leading ones before the space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    farmtest::TestWorld world;
    ResetProcessWideState(2);
    GameplayScene s = BuildGameplayScene(world.engine);
    world.Step();
    s.gm->m_startingMinutes = c.minutes;
    s.gm->m_seconds = c.seconds;
    s.gm->GamePlayUIFunc("Skip");
    world.Step();
    EXPECT_EQ(s.timer->text, c.label);
    EXPECT_TRUE(GameManager::m_startTimer);
  }
}

TEST_F(CountdownTest, FrameThatCrossesZeroFailsTheLevel) {
  GameplayScene s = OpenLevel();
  s.gm->GamePlayUIFunc("Skip");
  s.gm->m_leftTime = 0.01f;
  Step();
  EXPECT_EQ(s.timer->text, "0 0 : 0 0");
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_TRUE(s.failed_panel->activeSelf());
  EXPECT_TRUE(s.gm->IsFail);
  EXPECT_FALSE(s.all_audio->activeSelf());
  EXPECT_FALSE(s.music->isPlaying());
  // Stopped: later frames change nothing.
  const float left = s.gm->m_leftTime;
  Step(10);
  EXPECT_FLOAT_EQ(s.gm->m_leftTime, left);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CountdownTest, FrameThatLandsExactlyOnZeroAlsoFails) {
  GameplayScene s = OpenLevel();
  s.gm->GamePlayUIFunc("Skip");
  s.gm->m_leftTime = farmtest::kFrameTime;
  Step();
  EXPECT_FLOAT_EQ(s.gm->m_leftTime, 0.0f);
  EXPECT_EQ(s.timer->text, "0 0 : 0 0");
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_TRUE(s.failed_panel->activeSelf());
}

TEST_F(CountdownTest, ExpiryBehindTheCompletePanelShowsNoFailedPanel) {
  GameplayScene s = OpenLevel();
  s.gm->GamePlayUIFunc("Skip");
  s.gm->LevelComplete();
  EXPECT_TRUE(GameManager::m_startTimer);  // completion does not stop the countdown
  s.gm->m_leftTime = 0.01f;
  Step();
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_TRUE(s.complete_panel->activeSelf());
  EXPECT_FALSE(s.failed_panel->activeSelf());
  EXPECT_FALSE(s.gm->IsFail);
}

// From 512 s up a float's steps (6e-5 s) are larger than a paused frame's
// 1.7e-5 s; the paused frames must still add up there.
TEST_F(CountdownTest, PauseStretchesTheCountdownByTheTimeScale) {
  struct Row {
    int minutes;
    int seconds;
  };
  const Row rows[] = {
      {0, 30},   // half a minute left
      {10, 0},   // 600 s: a paused frame is below the float's rounding
      {10, 30},  // the shipped starting time
  };
  GameplayScene s = OpenLevel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.minutes * 60 + row.seconds);
    // "Skip" starts the countdown afresh from these each time.
    s.gm->m_startingMinutes = row.minutes;
    s.gm->m_seconds = row.seconds;
    const float start = static_cast<float>(row.minutes * 60 + row.seconds);
    s.gm->GamePlayUIFunc("Skip");
    s.gm->GamePlayUIFunc("Pause");
    Step(600);  // ten real seconds: a hundredth of a game second
    EXPECT_NEAR(s.gm->m_leftTime, start - 0.01f, 1e-4f);
    s.gm->GamePlayUIFunc("Resume");
    Step(60);
    EXPECT_NEAR(s.gm->m_leftTime, start - 1.01f, 1e-4f);
  }
}

TEST_F(CountdownTest, StaleRunningFlagDoesNothingUntilSkip) {
  // Left set by an earlier level play that ended without failing.
  GameManager::m_startTimer = true;
  GameplayScene s = OpenLevel();
  Step(30);
  EXPECT_FLOAT_EQ(s.gm->m_leftTime, 0.0f);
  EXPECT_FALSE(s.gm->IsFail);
  EXPECT_EQ(s.timer->text, "");
  EXPECT_TRUE(GameManager::m_startTimer);
}

// ---- outcomes and unlock counters ----------------------------------------------------

class OutcomeTest : public farmtest::EngineFixture {
 protected:
  GameplayScene Open(int level) {
    ResetProcessWideState(level);
    GameplayScene s = BuildGameplayScene(engine);
    Step();
    return s;
  }
};

TEST_F(OutcomeTest, CompletionUnlocksPerTheCounterTable) {
  struct Case {
    int level;
    const char* key;                   // the counter preset before completing
    std::optional<int> before;         // nullopt: never written
    std::map<std::string, int> after;  // every key afterwards
  };
  const std::vector<Case> cases = {
      {3, keys::kLevelsUnlocked, 3, {{keys::kLevelsUnlocked, 4}}},             // the highest unlocked level
      {3, keys::kLevelsUnlocked, 7, {{keys::kLevelsUnlocked, 7}}},             // replaying an older level
      {0, keys::kLevelsUnlocked, std::nullopt, {{keys::kLevelsUnlocked, 1}}},  // absent reads 0
      {10, keys::kLevelsUnlocked, 10, {{keys::kLevelsUnlocked, 11}}},
      {11, keys::kLevelsUnlocked, 11, {{keys::kLevelsUnlocked, 11}}},  // last of the panel
      {12, keys::kLevelsUnlocked1, 12, {{keys::kLevelsUnlocked1, 13}}},
      {22, keys::kLevelsUnlocked1, 22, {{keys::kLevelsUnlocked1, 23}}},
      {23, keys::kLevelsUnlocked1, 23, {{keys::kLevelsUnlocked1, 23}}},
      {14, keys::kLevelsUnlocked1, 13, {{keys::kLevelsUnlocked1, 13}}},  // counter below the level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    farmtest::TestWorld world;
    ResetProcessWideState(c.level);
    if (c.before) Store(world.engine).SetInt(c.key, *c.before);
    GameplayScene s = BuildGameplayScene(world.engine);
    world.Step();
    s.gm->LevelComplete();
    EXPECT_EQ(Store(world.engine).All(), c.after);
    EXPECT_TRUE(s.complete_panel->activeSelf());
    EXPECT_TRUE(s.gm->IsComp);
  }
}

TEST_F(OutcomeTest, CompletionStopsSoundsButNotTheCountdown) {
  GameplayScene s = Open(2);
  s.gm->GamePlayUIFunc("Skip");
  s.all_audio->SetActive(true);
  engine.SetTimeScale(0.5f);
  s.gm->LevelComplete();
  EXPECT_FALSE(s.all_audio->activeSelf());
  EXPECT_FALSE(s.music->isPlaying());
  EXPECT_TRUE(GameManager::m_startTimer);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.5f);
  const float left = s.gm->m_leftTime;
  Step();
  EXPECT_LT(s.gm->m_leftTime, left);
}

TEST_F(OutcomeTest, DoubleCompletionRaisesTheCounterOnce) {
  Store(engine).SetInt(keys::kLevelsUnlocked, 3);
  GameplayScene s = Open(3);
  s.gm->LevelComplete();
  s.gm->LevelComplete();
  EXPECT_EQ(Store(engine).GetInt(keys::kLevelsUnlocked), 4);
  EXPECT_TRUE(s.complete_panel->activeSelf());
}

TEST_F(OutcomeTest, CompleteAfterFailStillUnlocksButShowsNothing) {
  Store(engine).SetInt(keys::kLevelsUnlocked1, 15);
  GameplayScene s = Open(15);
  s.gm->LevelFailed();
  s.gm->LevelComplete();
  EXPECT_EQ(Store(engine).GetInt(keys::kLevelsUnlocked1), 16);
  EXPECT_FALSE(s.complete_panel->activeSelf());
  EXPECT_FALSE(s.gm->IsComp);
  EXPECT_TRUE(s.failed_panel->activeSelf());
}

TEST_F(OutcomeTest, FailStopsCountdownAndShowsItsPanelOnce) {
  GameplayScene s = Open(2);
  s.gm->GamePlayUIFunc("Skip");
  s.gm->LevelFailed();
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_TRUE(s.failed_panel->activeSelf());
  EXPECT_TRUE(s.gm->IsFail);
  EXPECT_FALSE(s.all_audio->activeSelf());
  s.failed_panel->SetActive(false);
  s.gm->LevelFailed();
  EXPECT_FALSE(s.failed_panel->activeSelf());  // shown at most once
}

TEST_F(OutcomeTest, FailAfterCompleteShowsNoFailedPanel) {
  GameplayScene s = Open(2);
  s.gm->LevelComplete();
  s.gm->LevelFailed();
  EXPECT_FALSE(s.failed_panel->activeSelf());
  EXPECT_FALSE(s.gm->IsFail);
  EXPECT_TRUE(s.complete_panel->activeSelf());
}

}  // namespace
}  // namespace leveltest
