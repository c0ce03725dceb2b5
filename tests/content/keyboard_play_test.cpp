// Level 0 played from the keyboard through an input script: the walk keys
// push the on-screen joystick, so the character walks from its start point
// into the tractor's pick-up trigger; the camera-turn keys drag the touch
// field; the pause key presses the level's own pause and resume buttons.
// Nothing here touches the game's objects except to look.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/session/ad_front.h"
#include "app/session/button_keys.h"
#include "game/controls/third_person_input.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/ad_simulation.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_navigation.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

class KeyboardPlay : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    engine.Service<platform::Input>();
    engine.Service<platform::InputScript>();
    engine.Service<platform::UISystem>();
    farmapp::InstallButtonKeys(engine);
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = 0;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step();
  }
  void Play(const char* events) {
    std::string error;
    ASSERT_TRUE(engine.Service<platform::InputScript>().LoadText(events, &error)) << error;
  }
  GameManager& gm() { return *GameManager::instance; }
};

// The camera starts behind the character looking along -z, and the tractor
// stands ahead in that view: W alone walks into its pick-up trigger.
TEST_F(KeyboardPlay, WalkKeysTakeTheCharacterFromItsStartIntoTheTractorPickUp) {
  Play(R"([
    {"frame": 3, "button": "Skip"},
    {"frame": 5, "key": "W", "held": true}
  ])");
  Step(6);
  const glm::vec3 start = gm().Player->transform().position();
  ASSERT_TRUE(gm().Player->activeSelf());
  StepSeconds(1.0);
  EXPECT_GT(glm::length(gm().Player->transform().position() - start), 3.0f) << "the keys did not walk";
  double walked = 1.0;
  while (gm().Player->activeSelf() && walked < 12.0) {
    StepSeconds(0.1);
    walked += 0.1;
  }
  EXPECT_FALSE(gm().Player->activeSelf()) << "no pick-up after " << walked << " s";
  EXPECT_TRUE(gm().KartCanvas->activeSelf());
}

TEST_F(KeyboardPlay, TheCameraTurnKeysTurnTheOnFootCamera) {
  Play(R"([
    {"frame": 3, "button": "Skip"},
    {"frame": 5, "key": "E", "held": true},
    {"time": 1.5, "key": "E", "held": false},
    {"time": 1.5, "key": "Q", "held": true},
    {"time": 2.5, "key": "Q", "held": false}
  ])");
  Step(5);
  const auto& view = *gm().Player->GetComponent<game::ThirdPersonInput>();
  const float before = view.cameraAngle();
  const double held_from = engine.time().time;
  StepSeconds(1.0);
  // A quarter turn a second, to the right; then Q turns back for a second.
  EXPECT_NEAR(view.cameraAngle() - before, 90.0f * 1.0f, 3.0f);
  StepSeconds(2.0);
  EXPECT_NEAR(view.cameraAngle() - before, 90.0f * (1.5f - held_from - 1.0f), 3.0f);
  EXPECT_NEAR(glm::length(gm().Player->GetComponent<platform::Rigidbody>()->velocity()), 0.0f, 0.2f)
      << "turning the camera does not walk";
}

// Behind the instruction panel the pause button cannot be pressed, so the
// key does nothing; in play it pauses (time all but stopped) and resumes.
TEST_F(KeyboardPlay, ThePauseKeyPausesAndResumesOnlyWhenThePauseButtonIsUncovered) {
  Play(R"([
    {"frame": 4, "key": "Escape"},
    {"frame": 8, "key": "Return"},
    {"frame": 12, "key": "Escape"},
    {"frame": 16, "key": "P"}
  ])");
  Step(4);  // the run's frames 3 to 6
  EXPECT_TRUE(gm().InstructionPanal->activeSelf());
  EXPECT_FALSE(gm().LevelPausePanal->activeSelf()) << "the pause button is behind the instruction panel";
  Step(4);
  EXPECT_FALSE(gm().InstructionPanal->activeSelf()) << "Enter pressed the panel's only button";
  Step(4);
  EXPECT_TRUE(gm().LevelPausePanal->activeSelf());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.001f);
  Step(4);
  EXPECT_FALSE(gm().LevelPausePanal->activeSelf());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

// A pause that lands as a sequence puts up the flicker panel (an
// inspection, a pick-up) leaves that panel up for the pause's length, as its
// waits run at the pause's time scale: the pause panel stands over it, so it
// is seen, and the pause key resumes.
TEST_F(KeyboardPlay, APauseOverTheFlickerPanelIsSeenAndLeft) {
  Play(R"([
    {"frame": 4, "key": "Return"},
    {"frame": 8, "key": "Escape"},
    {"frame": 14, "key": "P"}
  ])");
  Step(8);
  ASSERT_TRUE(gm().LevelPausePanal->activeSelf());
  gm().FlickerPanal->SetActive(true);  // the sequence's step that was already due
  Step(2);
  const auto buttons = engine.Service<platform::UINavigation>().PressableButtons();
  const bool resume_shown = std::any_of(buttons.begin(), buttons.end(),
                                        [](const platform::Button* b) { return b->sceneObject().name() == "Resume"; });
  EXPECT_TRUE(resume_shown) << "the pause panel is under the flicker panel";
  Step(4);
  EXPECT_FALSE(gm().LevelPausePanal->activeSelf()) << "the pause key did not resume";
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

// The pause panel's interstitial covers the whole game: Escape, P and Enter
// (and a pad's Start and A) pressed under it press nothing behind it, now or
// once it has closed, while the same keys work the panel when it is gone.
class KeysUnderAnAd : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    platform::ads::AdSimConfig config;
    config.SetAllThreads(platform::ads::CallbackThread::Main);
    platform::ads::AdSimulation::Install(engine, config);
    engine.Service<platform::Input>();
    engine.Service<platform::InputScript>();
    engine.Service<platform::UISystem>();
    farmapp::InstallButtonKeys(engine);
    screen_ = &farmapp::InstallAdScreen(engine);
    platform::InstallSceneFiles(engine, kScenes);
    game::MainMenuManager::Level_num = 0;
    engine.LoadSceneNow("Splash");
    StepSeconds(4.0);  // the splash's app-open moment passes and the networks load their ads
    engine.LoadSceneNow("SampleScene");
    Step();
  }
  void Tap(platform::Key key) {
    engine.Service<platform::Input>().PressKey(key);
    Step(2);
  }
  void PadTap(platform::Action action) {
    auto& input = engine.Service<platform::Input>();
    input.SetDeviceAction(action, 1.0f);
    Step(2);
    input.SetDeviceAction(action, 0.0f);
    Step();
  }
  bool AdOpen() const { return screen_->OpenFullScreenAd().has_value(); }
  // As a player does: the close control pressed as soon as it works.
  void CloseAd() {
    for (int i = 0; i < 600 && AdOpen(); ++i) {
      farmapp::AnswerAdScreen(*screen_);
      Step();
    }
    ASSERT_FALSE(AdOpen());
  }
  GameManager& gm() { return *GameManager::instance; }
  platform::ads::AdScreen* screen_ = nullptr;
};

TEST_F(KeysUnderAnAd, KeysAndPadButtonsUnderThePauseAdPressNothing) {
  auto& ui = engine.Service<platform::UISystem>();
  auto& nav = engine.Service<platform::UINavigation>();
  CloseAd();  // the instruction panel's own
  ASSERT_TRUE(ui.PressButton("Skip"));
  StepSeconds(1.0);
  ASSERT_FALSE(AdOpen());
  Tap(platform::Key::Escape);
  ASSERT_TRUE(gm().LevelPausePanal->activeSelf());
  for (int i = 0; i < 60 && !AdOpen(); ++i) Step();
  ASSERT_TRUE(AdOpen()) << "the pause panel shows its interstitial";

  auto nothing_pressed = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(AdOpen());
    EXPECT_TRUE(gm().LevelPausePanal->activeSelf()) << "it resumed the level";
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.001f);
    EXPECT_FALSE(nav.focusShown()) << "it moved the focus behind the ad";
  };
  const std::pair<platform::Key, const char*> keys[] = {{platform::Key::Escape, "Escape"},
                                                        {platform::Key::P, "P"},
                                                        {platform::Key::Return, "Enter"},
                                                        {platform::Key::Return, "Enter again"}};
  for (const auto& [key, what] : keys) {
    Tap(key);
    nothing_pressed(what);
  }
  PadTap(platform::Action::Pause);
  nothing_pressed("the pad's Start");
  PadTap(platform::Action::Confirm);
  nothing_pressed("the pad's A");

  CloseAd();
  Step(3);
  EXPECT_TRUE(gm().LevelPausePanal->activeSelf()) << "a press made under the ad was kept for after it";

  Tap(platform::Key::Escape);
  EXPECT_FALSE(gm().LevelPausePanal->activeSelf()) << "with the ad gone the pause key resumes";
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

}  // namespace
