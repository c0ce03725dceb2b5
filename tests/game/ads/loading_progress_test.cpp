// The loading screens' progress bar: filled by the screen's own wait in game
// time, from empty when it opens to full when the next scene loads.

#include <gtest/gtest.h>

#include "game/ads/loading_ads_script.h"
#include "game/ads/loading_ads_script1.h"
#include "game/ads/loading_progress.h"
#include "ad_world.h"

namespace {

class LoadingProgressBar : public adtest::AdWorld {
 protected:
  // The screens load the next scene when their wait is over.
  void SetUp() override { engine.SetBuildList({"Menu", "SampleScene", "CutScene"}); }

  // A loading screen with its script, the progress component and a bar.
  template <class Script>
  platform::Slider& Screen() {
    platform::SceneObject& screen = engine.CreateObject("Loading");
    screen.SetActive(false);
    screen.AddComponent<Script>();
    auto& bar = engine.CreateChild(screen, "Progress").AddComponent<platform::Slider>();
    screen.AddComponent<game::LoadingProgress>().bar = &bar;
    screen_ = &screen;
    return bar;
  }
  platform::SceneObject* screen_ = nullptr;
};

TEST_F(LoadingProgressBar, FillsOverTheSevenSecondsOfTheMenuLoadingScreen) {
  ReadyService();
  platform::Slider& bar = Screen<game::LoadingAdsScript>();
  StepSeconds(5.0);  // a closed screen's bar does not move
  EXPECT_EQ(bar.value, 0.0f);
  screen_->SetActive(true);
  Step();
  EXPECT_LT(bar.value, 0.02f);
  StepSeconds(3.5);
  EXPECT_NEAR(bar.value, 0.5f, 0.02f);
  StepSeconds(3.4);
  EXPECT_GT(bar.value, 0.97f);
  EXPECT_LE(bar.value, 1.0f);
}

TEST_F(LoadingProgressBar, FillsOverTheSplashScreensWaitToo) {
  ReadyService();
  platform::Slider& bar = Screen<game::LoadingAdsScript1>();
  screen_->SetActive(true);
  StepSeconds(1.9);
  EXPECT_NEAR(bar.value, 0.5f, 0.02f);  // half of 0.8 + 3 s
  StepSeconds(1.85);
  EXPECT_GT(bar.value, 0.97f);
}

TEST_F(LoadingProgressBar, OpenedFromThePausedGameFillsAtFullSpeed) {
  ReadyService();
  platform::Slider& bar = Screen<game::LoadingAdsScript>();
  engine.SetTimeScale(0.001f);
  screen_->SetActive(true);  // sets the time scale back to 1
  StepSeconds(3.5);
  EXPECT_NEAR(bar.value, 0.5f, 0.02f);
}

}  // namespace
