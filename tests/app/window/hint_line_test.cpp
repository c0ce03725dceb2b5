// The hints for a level's first play: the words for each step in the terms
// of the device in use (keys read from the bindings), the steps followed from
// the level's next goal, and the first play of a level in the shipped scenes
// having them once, at the controls only.

#include "app/window/hint_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/session/button_keys.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace {

using farmapp::window::HintDevice;
using farmapp::window::HintLine;
using farmapp::window::HintStep;
using farmapp::window::HintSteps;
using farmapp::window::HintText;
using game::GoalKind;

// The Field rows differ only in the level, and 0, 8, 3 and 10 give four different kinds of work.
// The rows in the table run on freshly made bindings, so W, A, S and D in their texts are the
// default keys.
TEST(HintText, EachStepInTheTermsOfTheDeviceInUse) {
  platform::Bindings bindings;
  struct Case {
    HintStep step;
    HintDevice device;
    int level;
    const char* text;
  } cases[] = {
      {HintStep::Walk, HintDevice::Keyboard, 0, "Walk to the tractor: W A S D"},
      {HintStep::Walk, HintDevice::Gamepad, 0, "Walk to the tractor: left stick"},
      {HintStep::Walk, HintDevice::Pointer, 0, "Walk to the tractor: drag the joystick"},
      {HintStep::Drive, HintDevice::Keyboard, 0, "Follow the arrow: W to drive, A D to steer, S to brake"},
      {HintStep::Drive, HintDevice::Gamepad, 0,
       "Follow the arrow: right trigger to drive, left stick to steer, left trigger to brake"},
      {HintStep::Drive, HintDevice::Pointer, 0, "Follow the arrow: hold the pedals to drive and steer"},
      {HintStep::Follow, HintDevice::Keyboard, 0, "Follow the arrow"},
      {HintStep::Field, HintDevice::Keyboard, 0, "Drive over the field to plough it"},
      {HintStep::Field, HintDevice::Keyboard, 8, "Drive over the field to sow it"},
      {HintStep::Field, HintDevice::Keyboard, 3, "Drive over the field to water it"},
      {HintStep::Field, HintDevice::Keyboard, 10, "Drive over the field to harvest it"},
      {HintStep::Finish, HintDevice::Gamepad, 15, "Follow the arrow to the finish"},
      {HintStep::None, HintDevice::Keyboard, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HintText(c.step, c.device, bindings, "tractor", c.level), c.text);
  }
  // The keys are the player's own.
  bindings.SetKeys(platform::Action::WalkForward, {platform::Key::Up});
  // Walking forward and the throttle both start out on W but are separate actions, so each gets
  // its own new key here. The walk line must then show Up and not Space, and the drive line the
  // other way round.
  bindings.SetKeys(platform::Action::Throttle, {platform::Key::Space});
  // Only the forward key was changed, so A, S and D stay in the text. The vehicle's word is
  // whatever the caller passes in.
  EXPECT_EQ(HintText(HintStep::Walk, HintDevice::Keyboard, bindings, "harvester", 4),
            "Walk to the harvester: Up A S D");
  EXPECT_EQ(HintText(HintStep::Drive, HintDevice::Keyboard, bindings, "tractor", 0),
            "Follow the arrow: Space to drive, A D to steer, S to brake");
}

// The keys are told for the first drive only; once its goal is reached the
// arrow alone leads.
TEST(HintSteps, FollowTheGoalsOfALevelPlay) {
  // The position is set as well as the kind, because two goals of one kind in a row, such as the
  // check points at 64 and 120, differ only by where they are.
  auto goal = [](GoalKind kind, float z) {
    game::NextGoal g;
    g.kind = kind;
    g.position = {0.0f, 0.0f, z};
    return g;
  };
  // The order of the rows is part of the test. The pick-up at 22 comes twice and stays at Drive,
  // as the goal has not changed; the check point at 64 is a new goal, so the step drops to Follow
  // and does not return to Drive.
  const std::pair<game::NextGoal, HintStep> frames[] = {
      {goal(GoalKind::None, 0), HintStep::None},          {goal(GoalKind::Vehicle, 0), HintStep::Walk},
      {goal(GoalKind::PickUp, 22), HintStep::Drive},      {goal(GoalKind::PickUp, 22), HintStep::Drive},
      {goal(GoalKind::CheckPoint, 64), HintStep::Follow}, {goal(GoalKind::CheckPoint, 120), HintStep::Follow},
      {goal(GoalKind::Field, 64), HintStep::Field},       {goal(GoalKind::Finish, 405), HintStep::Finish},
  };
  // One object follows the whole play, since the answer for a goal depends on the goals seen
  // before it.
  HintSteps steps;
  int frame = 0;
  for (const auto& [g, step] : frames) {
    SCOPED_TRACE(frame++);
    EXPECT_EQ(steps.Follow(g), step);
  }
}

// Level 0 of the shipped scenes, played through the level's own buttons.
class FirstPlay : public farmtest::EngineFixture {
 protected:
  // Both services are asked for before the button keys are installed and a scene is loaded, and
  // their results are not needed here.
  void SetUp() override {
    engine.Service<platform::Input>();
    engine.Service<platform::UISystem>();
    farmapp::InstallButtonKeys(engine);
    platform::InstallSceneFiles(engine, std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
    // The level number is static and outlives a test, so it is set again for each one.
    game::MainMenuManager::Level_num = 0;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
  }
  // Loads the level's scene anew, so a second call in the same test is a second play of the same
  // level.
  void StartLevel() {
    engine.LoadSceneNow("SampleScene");
    Step(2);
  }
  // The device is fixed to the keyboard, which is why the expected lines below name keys.
  std::string Line(HintLine& hints) { return hints.LineNow(engine, HintDevice::Keyboard); }

  // The folder must stay declared above the settings: members are built in this order, and the
  // settings' path is made from the folder's.
  farmtest::TempFolder folder_{"farm-hints"};
  platform::UserSettings user_{(folder_.path() / "settings.json").string()};
  platform::Settings live_;
};

// Follows one HintLine over two plays of level 0: silent behind the panel, speaking once the panel
// is skipped, silent again in the second play.
TEST_F(FirstPlay, ALevelsFirstPlayHasItsHintsAtTheControlsOnly) {
  StartLevel();
  HintLine hints(user_, live_, true);
  EXPECT_EQ(Line(hints), "") << "behind the instruction panel";
  ASSERT_TRUE(engine.Service<platform::UISystem>().PressButton("Skip"));
  Step(2);
  EXPECT_EQ(Line(hints), "Walk to the tractor: W A S D");

  // The level is kept as hinted in the player's file: the next play has none.
  platform::UserSettings reread(user_.path());
  // A second settings object loads the same path, so the level's "0" must have reached the disk
  // and not just the memory of user_.
  reread.Load();
  EXPECT_EQ(reread.values().GetStringList(farmapp::window::kHintedLevelsKey, {}), std::vector<std::string>{"0"});
  StartLevel();
  ASSERT_TRUE(engine.Service<platform::UISystem>().PressButton("Skip"));
  Step(2);
  EXPECT_EQ(Line(hints), "") << "a second play";
}

TEST_F(FirstPlay, TheDrivingKeysAreToldOnceThePlayerSitsAtTheWheel) {
  StartLevel();
  HintLine hints(user_, live_, true);
  ASSERT_TRUE(engine.Service<platform::UISystem>().PressButton("Skip"));
  Step(2);
  ASSERT_EQ(Line(hints), "Walk to the tractor: W A S D");
  game::GameManager& gm = *game::GameManager::instance;
  // The vehicle is the one the level has chosen by its index; at() throws if that index is out of
  // range.
  const platform::SceneObject& vehicle = *gm.Vehicale.at(static_cast<size_t>(gm.vheno));
  // The player is put down beside the vehicle instead of being walked there, 2.6 units off along x
  // and 0.4 below the vehicle's own position.
  gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
  StepSeconds(0.3);
  // The player's object stays active until the getting in is over, so this guards the next check:
  // if it were already inactive, an empty line would be the wrong thing to expect.
  ASSERT_TRUE(gm.Player->activeInHierarchy()) << "the getting in is over sooner than this test expects";
  EXPECT_EQ(Line(hints), "") << "still walking beside the tractor";
  StepSeconds(2.0);
  ASSERT_FALSE(gm.Player->activeInHierarchy());
  EXPECT_EQ(Line(hints), "Follow the arrow: W to drive, A D to steer, S to brake");
}

TEST_F(FirstPlay, NoHintsWhenTheyAreOffOrSomethingPlaysForThePlayer) {
  struct Case {
    const char* what;
    bool enabled;
    bool person_plays;
  } cases[] = {{"the Hints row off", false, true}, {"the autopilot plays", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The live settings outlast a row, so the second row has to switch the hints on again;
    // otherwise it would be silent for the first row's reason.
    live_.Set(farmapp::window::kHintsKey, c.enabled);
    HintLine hints(user_, live_, c.person_plays);
    StartLevel();
    ASSERT_TRUE(engine.Service<platform::UISystem>().PressButton("Skip"));
    Step(2);
    EXPECT_EQ(Line(hints), "");
  }
  // Both rows played level 0 to the controls, so a level noted without a hint being shown would
  // turn up in this list.
  EXPECT_TRUE(user_.values().GetStringList(farmapp::window::kHintedLevelsKey, {}).empty())
      << "a play without hints leaves the level's first play to come";
}

}  // namespace
