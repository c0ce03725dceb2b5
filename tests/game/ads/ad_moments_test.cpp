// The ad moments: panels that show banners and take a turn of the
// interstitial rotation, and the three loading screens' timelines.

#include <gtest/gtest.h>

#include <optional>

#include "ad_world.h"
#include "game/ads/loading_ads_script.h"
#include "game/ads/loading_ads_script1.h"
#include "game/ads/panel_ads.h"
#include "game/ads/stop_loading_ads.h"

namespace {

using namespace adtest;
using game::ADManager;

// Opens and closes the objects that trigger ads and checks what is visible at chosen moments. Each
// object is prepared inactive, and activating it starts its behaviour: panels act at once, while
// the loading screens run timed steps that deactivation cuts short. Panels and the stop screen
// share a stored turn value that decides which network shows the next interstitial. Timeline tests
// probe just before and just after each step, so their waits add up along the test.
class AdMoments : public AdWorld {
 protected:
  // The build index follows the list order from zero: Menu is 0, SampleScene 1, CutScene 2.
  void SetUp() override { engine.SetBuildList({"Menu", "SampleScene", "CutScene"}); }

  // An inactive object carrying T, as a panel or loading screen waits in its scene.
  template <class T>
  platform::SceneObject& Moment(const char* name) {
    platform::SceneObject& object = engine.CreateObject(name);
    // Has to precede AddComponent, otherwise the component would start on an active object before
    // the test opens it.
    object.SetActive(false);
    object.AddComponent<T>();
    return object;
  }
  // The build index of the scene a loading screen loaded, if any.
  std::optional<int> LoadedScene() {
    // Without this check the index of the scene active from the start would look like a loaded
    // one.
    if (engine.scene_loads() == 0) return std::nullopt;
    return engine.ActiveScene().buildIndex();
  }
  int CO() const { return platform::store::GetInt(game::keys::kCO); }
};

// ---- panels -------------------------------------------------------------------------------

template <class T>
class PanelMoments : public AdMoments {};
using PanelTypes = ::testing::Types<game::GamePlayAds, game::LevelPauseAds>;
// Runs each typed test for both panel types. The base class depends on the type parameter, which
// is why the bodies need this-> and the template keyword before Moment.
TYPED_TEST_SUITE(PanelMoments, PanelTypes);

TYPED_TEST(PanelMoments, OpeningShowsTheTopSmallBannersAndTakesATurnClosingHidesOnlyTheBanners) {
  this->FullyReadyService();
  platform::SceneObject& panel = this->template Moment<TypeParam>("Panel");
  panel.SetActive(true);
  EXPECT_EQ(this->VisibleBannerUnits(), (Strings{"top-left-small", "top-right-small"}));
  EXPECT_EQ(this->OpenAdId(), "primary test-unit/interstitial");
  EXPECT_EQ(this->CO(), 1);
  panel.SetActive(false);
  EXPECT_TRUE(this->VisibleBannerUnits().empty());
  // Closing the panel hides its two banners but leaves the interstitial open.
  EXPECT_EQ(this->OpenAdId(), "primary test-unit/interstitial");
}

TYPED_TEST(PanelMoments, OpenedTwiceShowsTheTwoNetworksInTurn) {
  this->FullyReadyService();
  platform::SceneObject& panel = this->template Moment<TypeParam>("Panel");
  ASSERT_FALSE(platform::store::HasKey(game::keys::kCO));
  Strings shown;
  for (int opening = 0; opening < 2; ++opening) {
    panel.SetActive(true);
    shown.push_back(this->OpenAdId());
    // The ad must be closed each round, or the next reading could still report the previous one.
    this->sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
    panel.SetActive(false);
    this->Step();
  }
  // The first opening shows the primary ad and sets the value to 1; the second shows the secondary
  // ad and sets it back to 0.
  EXPECT_EQ(shown, (Strings{"primary test-unit/interstitial", "secondary interstitial_video"}));
  EXPECT_EQ(this->CO(), 0);
}

struct RotationCase {
  const char* name;
  // An empty value leaves the key unset, which is a different start from a stored 0 though it must
  // give the same turn.
  std::optional<int> co;
  int removeAd;
  const char* shown;
  int co_after;
  size_t primary_loads;  // interstitial requests the turn started
};

class Rotation : public AdMoments, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, OneTurnShowsAndPassesAsTheKeysSay) {
  const RotationCase& tc = GetParam();
  FullyReadyService();
  if (tc.co) platform::store::SetInt(game::keys::kCO, *tc.co);
  platform::store::SetInt(game::keys::kRemoveAD, tc.removeAd);
  sim.ClearCalls();
  Moment<game::GamePlayAds>("Panel").SetActive(true);
  EXPECT_EQ(OpenAdId(), tc.shown);
  EXPECT_EQ(CO(), tc.co_after);
  EXPECT_EQ(CallsStartingWith("primary.LoadInterstitialAd").size(), tc.primary_loads);
}

// A stored 0 or a missing key gives the primary network and becomes 1; a 1 gives the secondary and
// becomes 0. A stored 7 shows nothing and stays 7, so the rotation does not recover by itself.
// RemoveAD suppresses only the primary show.
INSTANTIATE_TEST_SUITE_P(Keys, Rotation,
                         ::testing::Values(RotationCase{"Absent", std::nullopt, 0, "primary test-unit/interstitial", 1,
                                                        0},
                                           RotationCase{"Zero", 0, 0, "primary test-unit/interstitial", 1, 0},
                                           // Each secondary turn requests a fresh primary interstitial.
                                           RotationCase{"One", 1, 0, "secondary interstitial_video", 0, 1},
                                           RotationCase{"Seven", 7, 0, "none", 7, 0},
                                           // Suppressed, yet the turn passes.
                                           RotationCase{"ZeroRemoveAD", 0, 1, "none", 1, 0},
                                           RotationCase{"OneRemoveAD", 1, 1, "secondary interstitial_video", 0, 1},
                                           RotationCase{"SevenRemoveAD", 7, 1, "none", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMoments, PrimaryTurnWithoutAShowableInterstitialLoadsOneAndStillPassesTheTurn) {
  ADManager& service = FullyReadyService();
  // Leaves the field set but the ad unshowable, which forces the load branch of the primary turn.
  service.interstitialAd->Destroy();
  platform::SceneObject& panel = Moment<game::LevelPauseAds>("Pause");
  sim.ClearCalls();
  panel.SetActive(true);
  EXPECT_EQ(OpenAdId(), "none");
  EXPECT_EQ(CallsStartingWith("primary.LoadInterstitialAd").size(), 1u);
  EXPECT_EQ(CO(), 1);
  panel.SetActive(false);
  panel.SetActive(true);
  // The turn passed although nothing was shown, so reopening goes to the secondary network instead
  // of retrying the primary.
  EXPECT_EQ(OpenAdId(), "secondary interstitial_video");
}

TEST_F(AdMoments, PanelOpenedBeforeTheSlotsExistShowsNoBannersThenOrLater) {
  ADManager& service = SpawnService();
  Step();
  Moment<game::GamePlayAds>("Panel").SetActive(true);
  // Waits until the slots exist, to show that the earlier request was dropped and not remembered.
  StepUntil([&] { return service.bannerTopRightLarge != nullptr; });
  StepSeconds(1.0);
  EXPECT_TRUE(VisibleBannerUnits().empty());
}

TEST_F(AdMoments, MainMenuAdsDoesNothing) {
  FullyReadyService();
  sim.ClearCalls();
  Moment<game::MainMenuAds>("Menu").SetActive(true);
  Step();
  EXPECT_TRUE(sim.Calls().empty());
}

// ---- loading screens ---------------------------------------------------------------------------

TEST_F(AdMoments, LoadingScreenShowsTheTopBannersFromTwoToSixSecondsThenLoadsSceneTwoAtSeven) {
  ReadyService();
  engine.SetTimeScale(0.001f);  // opened from the paused game
  platform::SceneObject& screen = Moment<game::LoadingAdsScript>("Loading");
  screen.SetActive(true);
  // The screen resets the scale itself. At 0.001 its two-second wait would last 2000 seconds.
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  // The checks fall at 1.95, 2.05, 5.95, 6.05, 6.95 and 7.05 seconds, on either side of the steps
  // at 2, 6 and 7.
  StepSeconds(1.95);
  EXPECT_TRUE(VisibleBannerUnits().empty());
  StepSeconds(0.1);
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"top-left-small", "top-right-small"}));
  StepSeconds(3.9);
  EXPECT_EQ(VisibleBannerUnits().size(), 2u);
  StepSeconds(0.1);
  EXPECT_TRUE(VisibleBannerUnits().empty());
  StepSeconds(0.9);
  EXPECT_FALSE(LoadedScene());
  StepSeconds(0.1);
  EXPECT_EQ(LoadedScene(), 2);
}

TEST_F(AdMoments, LoadingScreenClosedMidwayRunsNoFurtherStep) {
  ReadyService();
  platform::SceneObject& screen = Moment<game::LoadingAdsScript>("Loading");
  screen.SetActive(true);
  StepSeconds(3.0);
  // Closed after the banners appeared at 2 seconds and before the step at 6 that hides them, so
  // they stay up and no scene loads.
  screen.SetActive(false);
  StepSeconds(10.0);
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"top-left-small", "top-right-small"}));
  EXPECT_FALSE(LoadedScene());
}

TEST_F(AdMoments, AppOpenLoadingScreenOffersTheAdAtPointEightAndLoadsSceneOneAtThreePointEight) {
  ReadyService();
  engine.SetTimeScale(0.001f);
  platform::SceneObject& screen = Moment<game::LoadingAdsScript1>("Loading");
  screen.SetActive(true);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  // The checks fall at 0.75, 0.85, 3.75 and 3.85 seconds, around the ad step at 0.8 and the load
  // at 3.8.
  StepSeconds(0.75);
  EXPECT_EQ(OpenAdId(), "none");
  StepSeconds(0.1);
  EXPECT_EQ(OpenAdId(), "primary test-unit/app-open");
  StepSeconds(2.9);
  EXPECT_FALSE(LoadedScene());
  StepSeconds(0.1);
  // The test never closes the app open ad, so the scene load does not wait for it.
  EXPECT_EQ(LoadedScene(), 1);
}

TEST_F(AdMoments, AppOpenLoadingScreenBeforeTheAdArrivesShowsNothingAndLoadsOnTime) {
  SpawnService();
  // Opened with the service only just created, so the ad has not arrived at 0.8 seconds. The offer
  // is made once and not repeated later.
  Moment<game::LoadingAdsScript1>("Loading").SetActive(true);
  StepSeconds(3.75);
  EXPECT_FALSE(LoadedScene());
  StepSeconds(0.1);
  EXPECT_EQ(LoadedScene(), 1);
  EXPECT_EQ(OpenAdId(), "none");
  EXPECT_FALSE(log.Contains("Showing app open ad."));
}

TEST_F(AdMoments, AppOpenLoadingScreenClosedBeforeItsAdStepShowsNothingAndLoadsNothing) {
  ReadyService();
  platform::SceneObject& screen = Moment<game::LoadingAdsScript1>("Loading");
  screen.SetActive(true);
  StepSeconds(0.5);
  screen.SetActive(false);
  StepSeconds(5.0);
  EXPECT_EQ(OpenAdId(), "none");
  EXPECT_FALSE(LoadedScene());
}

TEST_F(AdMoments, StopLoadingAdsShowsTheLargeBannersTakesATurnAtTwoAndHidesEverythingAtFive) {
  ADManager& service = FullyReadyService();
  // The small banners come from another caller, so the final check proves that the last step hides
  // more than the screen itself showed.
  service.ShowBannerTopLeftSmall();
  service.ShowBannerTopRightSmall();
  Moment<game::StopLoadingAds>("Stop").SetActive(true);
  EXPECT_EQ(VisibleBannerUnits(),
            (Strings{"top-left-small", "top-right-small", "bottom-left-large", "bottom-right-large"}));
  // The checks fall at 1.95, 2.05, 4.95 and 5.05 seconds, around the turn at 2 and the hiding at
  // 5.
  StepSeconds(1.95);
  EXPECT_EQ(OpenAdId(), "none");
  StepSeconds(0.1);
  EXPECT_EQ(OpenAdId(), "primary test-unit/interstitial");
  EXPECT_EQ(CO(), 1);
  StepSeconds(2.9);
  EXPECT_EQ(VisibleBannerUnits().size(), 4u);
  StepSeconds(0.1);
  EXPECT_TRUE(VisibleBannerUnits().empty());
  // Unlike the other two loading screens, this one ends without loading a scene.
  StepSeconds(5.0);
  EXPECT_FALSE(LoadedScene());
}

TEST_F(AdMoments, StopLoadingAdsKeepsTheTimeScaleSoItsWaitsStretch) {
  FullyReadyService();
  engine.SetTimeScale(0.5f);
  Moment<game::StopLoadingAds>("Stop").SetActive(true);
  EXPECT_EQ(platform::Time::timeScale(), 0.5f);
  Step(238);  // 2 s of game time at half speed take 240 frames of 1/60 s
  EXPECT_EQ(OpenAdId(), "none");
  // Brings the total to 241 frames, one past the 240 the wait needs, after 238 were still too few.
  Step(3);
  EXPECT_EQ(OpenAdId(), "primary test-unit/interstitial");
}

TEST_F(AdMoments, StopLoadingAdsClosedBetweenStepsLeavesTheLargeBannersUp) {
  FullyReadyService();
  platform::SceneObject& stop = Moment<game::StopLoadingAds>("Stop");
  stop.SetActive(true);
  StepSeconds(1.0);
  stop.SetActive(false);
  StepSeconds(6.0);
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"bottom-left-large", "bottom-right-large"}));
  EXPECT_EQ(OpenAdId(), "none");
  // The turn step at 2 seconds was cancelled, so the key was not even created.
  EXPECT_FALSE(platform::store::HasKey(game::keys::kCO));
}

TEST_F(AdMoments, AMomentWithNoServiceLogsOneErrorAndGoesOn) {
  Moment<game::GamePlayAds>("Panel").SetActive(true);
  // Instance throws when there is no service, but here that ends as a logged error and SetActive
  // returns normally.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no ADManager in the loaded scenes"), std::string::npos);
}

}  // namespace

namespace {

// A scene load cuts the sequence short: what it showed must not lie over the
// next scene's controls, so its banners go with its scene.
TEST_F(AdMoments, StopLoadingAdsWhoseSceneGoesBeforeItsLastStepTakesItsBannersAlong) {
  ADManager& service = FullyReadyService();
  service.ShowBannerTopLeftSmall();
  Moment<game::StopLoadingAds>("Stop").SetActive(true);
  // Stops between the turn at 2 seconds and the hiding at 5, so the sequence is still unfinished
  // when the scene goes.
  StepSeconds(3.0);
  ASSERT_EQ(VisibleBannerUnits(), (Strings{"top-left-small", "bottom-left-large", "bottom-right-large"}));
  platform::LoadScene("SampleScene");
  Step();
  // The small banner shown by the other caller goes too. Merely deactivating the object, by
  // contrast, leaves its banners up.
  EXPECT_TRUE(VisibleBannerUnits().empty());
  EXPECT_TRUE(Errors().empty());

  // Ended on its own, it hides nothing more when its scene goes later.
  Moment<game::StopLoadingAds>("Stop again").SetActive(true);
  StepSeconds(5.1);
  // Shown by another caller after the sequence ended at 5 seconds, so it must survive the next
  // scene load.
  service.ShowBannerBottomLeftLarge();
  platform::LoadScene("CutScene");
  Step();
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"bottom-left-large"}));
}

}  // namespace
