// The front ends' side of the ad screen: the game held under a primary ad
// that pauses the app (no game time, sound held, the ad's clock running on),
// and a player's taps on the close control through the UI.

#include "app/session/ad_front.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/ad_simulation.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

namespace ads = platform::ads;

class AdFront : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    ads::AdSimConfig config;
    config.SetAllThreads(ads::CallbackThread::Main);
    sim_ = &ads::AdSimulation::Install(engine, config);
    engine.Service<platform::Input>();
    engine.Service<platform::UISystem>();
    farmapp::InstallAdScreen(engine);
  }

  // A primary interstitial on screen; the app asked to pause under it or not.
  void OpenInterstitial(bool pause_app) {
    sim_->primary().SetPauseAppWhileFullScreenAdShown(pause_app);
    std::shared_ptr<ads::InterstitialAd> ad;
    sim_->primary().LoadInterstitialAd("unit", ads::AdRequest{}, [&](auto delivered, auto) { ad = delivered; });
    StepSeconds(1.05);
    ASSERT_TRUE(ad);
    ad->Show();
    ASSERT_TRUE(sim_->OpenFullScreenAd());
  }

  // One turn of a front end's loop: the player's answer, then a frame unless held.
  void Turn(bool answer) {
    if (answer) farmapp::AnswerAdScreen(*sim_);
    if (!hold_.Holds(engine, frame_time)) Step();
  }
  void Turns(int n, bool answer) {
    for (int i = 0; i < n; ++i) Turn(answer);
  }
  bool SoundHeld() { return engine.Service<platform::AudioBackend>().paused(); }

  ads::AdSimulation* sim_ = nullptr;
  farmapp::AdHold hold_;
};

TEST_F(AdFront, APrimaryAdThatPausesTheAppHoldsGameTimeAndSoundUntilItIsClosed) {
  OpenInterstitial(true);
  const double opened_at = engine.time().time;
  Turns(120, false);  // two seconds of turns: the close control is still counting
  EXPECT_EQ(engine.time().time, opened_at);
  EXPECT_TRUE(SoundHeld());
  EXPECT_TRUE(hold_.holding());
  EXPECT_FALSE(farmapp::NextAdAnswer(*sim_)) << "nothing to press while the close control counts";

  Turns(61, true);  // the countdown ends and the player presses the close control
  EXPECT_FALSE(sim_->OpenFullScreenAd());
  EXPECT_FALSE(SoundHeld());
  EXPECT_GT(engine.time().time, opened_at);
}

TEST_F(AdFront, WithThePauseOptionOffTheGameRunsOnUnderTheAd) {
  OpenInterstitial(false);
  const double opened_at = engine.time().time;
  Turns(120, false);
  EXPECT_NEAR(engine.time().time - opened_at, 2.0, 1e-3);
  EXPECT_FALSE(SoundHeld());
  EXPECT_TRUE(sim_->OpenFullScreenAd());
}

TEST_F(AdFront, ATapOnTheCloseControlReachesItThroughTheUiWhileTheGameIsHeld) {
  OpenInterstitial(true);
  Turns(200, false);
  const auto close = farmapp::NextAdAnswer(*sim_);
  ASSERT_TRUE(close);
  platform::Input& input = engine.Service<platform::Input>();
  input.TouchDown(4, *close);
  Turn(false);
  EXPECT_TRUE(sim_->OpenFullScreenAd()) << "a tap is a click when the finger comes up";
  input.TouchUp(4);
  Turn(false);
  EXPECT_FALSE(sim_->OpenFullScreenAd());
}

// Stands for the game's UI under the ad: it hears every pointer that reaches it.
struct PointerCounter : platform::Component {
  int downs = 0;
  void OnPointerDown(const platform::PointerEvent&) override { ++downs; }
};

TEST_F(AdFront, TheRunsPlayerAnswersWithATouchThatTheAdTakesAndTheGameNeverHears) {
  platform::SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<platform::Canvas>();
  auto& screen = engine.CreateChild(canvas, "WholeScreen").AddComponent<platform::UIRect>();
  screen.anchor = {0, 0};
  screen.pivot = {0, 0};
  screen.size = platform::UIRect::kReferenceScreen;
  PointerCounter& game_ui = screen.sceneObject().AddComponent<PointerCounter>();

  OpenInterstitial(true);
  Turns(120, false);
  EXPECT_FALSE(farmapp::TapAdAnswer(engine)) << "no touch while the close control counts";
  for (int turn = 0; turn < 120 && sim_->OpenFullScreenAd(); ++turn) {
    farmapp::TapAdAnswer(engine);
    if (!hold_.Holds(engine, frame_time)) Step();
  }
  EXPECT_FALSE(sim_->OpenFullScreenAd());
  EXPECT_FALSE(hold_.holding());
  EXPECT_TRUE(engine.Service<platform::Input>().touches().empty()) << "the finger is lifted";
  Step();
  EXPECT_EQ(game_ui.downs, 0);
  EXPECT_FALSE(farmapp::TapAdAnswer(engine)) << "nothing left to answer";
  Step();
  EXPECT_EQ(game_ui.downs, 0);
  // With the ad gone, a finger there is the game's.
  engine.Service<platform::Input>().TouchDown(4, {1189.0f, 676.0f});
  Step();
  EXPECT_EQ(game_ui.downs, 1);
}

}  // namespace
