// The simulated primary network: latency, outcomes, the thread of each
// callback, the main-thread executor, banner views and full-screen ads.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

#include "ad_sim_fixture.h"

namespace {

using namespace adtest;
using Strings = std::vector<std::string>;

class PrimaryNetwork : public AdSimFixture {
 protected:
  SimulatedPrimaryNetwork& primary = sim.primary();

  // Held by shared pointer from both the test and the callback, so a late delivery still has
  // somewhere to write.
  struct Loaded {
    bool called = false;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> error;
  };
  // Returns before the ad has arrived. The caller must step past the load latency before it reads
  // `ad` or `error`; until then `called` is false.
  std::shared_ptr<Loaded> LoadInterstitial() {
    auto result = std::make_shared<Loaded>();
    primary.LoadInterstitialAd("unit-i", AdRequest{{"kw"}}, [result](auto ad, auto error) {
      result->called = true;
      result->ad = ad;
      result->error = error;
    });
    return result;
  }
  // Steps 1.05 s, just past the load latency, and hands over the ad. It uses EXPECT because ASSERT
  // cannot be used in a function that returns a value, so callers check for null where it matters.
  std::shared_ptr<InterstitialAd> DeliveredInterstitial() {
    auto loaded = LoadInterstitial();
    StepSeconds(1.05);
    EXPECT_TRUE(loaded->called);
    return loaded->ad;
  }
};

TEST_F(PrimaryNetwork, InitialisationCompletesAfterItsLatencyOnTheConfiguredThread) {
  Configure([](AdSimConfig& c) { c.primary.initThread = CallbackThread::Network; });
  // Written on the network thread and read on the main one, hence atomic. `delivered_on` is a
  // plain value and is written before `done` is set, so it can be read once `done` is seen to be
  // true.
  std::atomic<bool> done{false};
  std::thread::id delivered_on;
  primary.Initialize([&](const InitializationStatus&) {
    delivered_on = std::this_thread::get_id();
    done = true;
  });
  // The two steps lie on either side of the latency: nothing after 0.45 s, delivered by 0.55 s.
  StepSeconds(0.45);
  EXPECT_FALSE(done);
  StepSeconds(0.1);
  // EndFrame waits for the network thread, so the frame's callbacks are done.
  EXPECT_TRUE(done);
  EXPECT_NE(delivered_on, main_thread);
  EXPECT_TRUE(primary.initialized());
}

TEST_F(PrimaryNetwork, MainThreadExecutorRunsJobsOnTheMainThreadAtTheNextFrame) {
  Configure([](AdSimConfig& c) { c.primary.initThread = CallbackThread::Network; });
  int ran = 0;
  std::thread::id ran_on;
  primary.Initialize([&](const InitializationStatus&) {
    primary.RunOnMainThread([&] {
      ran_on = std::this_thread::get_id();
      ++ran;
    });
  });
  while (!primary.initialized()) Step();
  // The loop stops after the frame in which the network thread ran the callback. The job it queued
  // must wait for the next frame, so `ran` is still 0 here. As the job runs on the main thread,
  // `ran` can be a plain int.
  EXPECT_EQ(ran, 0);
  Step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ran_on, main_thread);
}

// Frames are a sixtieth of a second, so 59 of them make 0.98 s and 61 make 1.02 s, on either side
// of the one-second latency. On scaled time the 61 frames would count for about a thousandth of a
// second and the load would not arrive.
TEST_F(PrimaryNetwork, LatencyCountsUnscaledTimeSoLoadsGoOnWhileThePauseHoldsTheGame) {
  engine.SetTimeScale(0.001f);
  auto loaded = LoadInterstitial();
  Step(59);
  EXPECT_FALSE(loaded->called);
  Step(2);
  EXPECT_TRUE(loaded->called);
}

// `ad` and `error` are separate expectations, not opposites, because one case delivers both. An
// empty `error` means that the callback must bring none.
struct OutcomeCase {
  const char* name;
  void (*configure)(FormatBehaviour&);
  bool ad;
  std::optional<std::string> error;
};

class LoadOutcome : public PrimaryNetwork, public ::testing::WithParamInterface<OutcomeCase> {};

// Applies one behaviour to all three formats and expects the same outcome from each. The settings
// are changed by hand because Configure takes a plain function pointer, and a lambda that captures
// `tc` cannot become one.
TEST_P(LoadOutcome, EachFormatAnswersAsConfigured) {
  const OutcomeCase& tc = GetParam();
  AdSimConfig c = sim.config();
  tc.configure(c.primary.interstitial);
  tc.configure(c.primary.rewarded);
  tc.configure(c.primary.appOpen);
  sim.SetConfig(c);

  // Generic in its first parameter because each format delivers its own ad type. Texts are
  // compared only when both sides have one; the check before it already reports a mismatch.
  auto check = [&](auto ad, const std::optional<AdError>& error) {
    EXPECT_EQ(ad != nullptr, tc.ad);
    EXPECT_EQ(error.has_value(), tc.error.has_value());
    if (error && tc.error) {
      EXPECT_EQ(error->ToString(), *tc.error);
    }
  };
  int calls = 0;
  primary.LoadInterstitialAd("i", AdRequest{}, [&](auto ad, auto error) { check(ad, error), ++calls; });
  primary.LoadRewardedAd("r", AdRequest{}, [&](auto ad, auto error) { check(ad, error), ++calls; });
  primary.LoadAppOpenAd("o", AdRequest{}, ScreenOrientation::LandscapeLeft,
                        [&](auto ad, auto error) { check(ad, error), ++calls; });
  StepSeconds(1.05);
  // Without this count, a callback that did not come would skip its checks and the test would
  // still pass.
  EXPECT_EQ(calls, 3);
}

// The last argument turns each case's `name` into the end of the test name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOutcome,
    ::testing::Values(OutcomeCase{"Fill", [](FormatBehaviour&) {}, true, std::nullopt},
                      OutcomeCase{"NoFill", [](FormatBehaviour& b) { b.fill = false; }, false, "No fill."},
                      OutcomeCase{"LoadError", [](FormatBehaviour& b) { b.loadError = "Network error."; }, false,
                                  "Network error."},
                      // A faulty network: an ad object together with the error.
                      OutcomeCase{"AdWithError",
                                  [](FormatBehaviour& b) {
                                    b.loadError = "Internal error.";
                                    b.adWithError = true;
                                  },
                                  true, "Internal error."}),
    [](const auto& info) { return std::string(info.param.name); });

// The child-directed tag is set once and then shows up in the record of each later load, whatever
// its format. No frames are stepped, because calls are recorded as they are made, even with a null
// callback.
TEST_F(PrimaryNetwork, LoadCallsRecordTheirKeywordsAndTheRequestConfigurationInForce) {
  RequestConfiguration configuration;
  configuration.tagForChildDirectedTreatment = TagForChildDirectedTreatment::True;
  primary.SetRequestConfiguration(configuration);
  LoadInterstitial();
  primary.LoadAppOpenAd("o", AdRequest{}, ScreenOrientation::LandscapeLeft, nullptr);
  EXPECT_EQ(sim.Calls(), (Strings{"primary.SetRequestConfiguration(child-directed: true)",
                                  "primary.LoadInterstitialAd(unit-i, keywords: [kw], child-directed: true)",
                                  "primary.LoadAppOpenAd(o, LandscapeLeft, keywords: [], child-directed: true)"}));
}

TEST_F(PrimaryNetwork, ShownAdStaysOpenUntilClosedAndIsSpentAfterwards) {
  auto ad = DeliveredInterstitial();
  ASSERT_TRUE(ad);
  Strings events;
  FullScreenAdEvents handlers;
  handlers.fullScreenContentOpened = [&] { events.push_back("opened"); };
  handlers.impressionRecorded = [&] { events.push_back("impression"); };
  handlers.paid = [&](const AdValue& v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
  handlers.fullScreenContentClosed = [&] { events.push_back("closed"); };
  ad->AddEventHandlers(handlers);
  EXPECT_TRUE(ad->CanShowAd());

  ad->Show();
  // The ad is spent as soon as Show is called, before any of its events have been checked.
  EXPECT_FALSE(ad->CanShowAd());
  // Half a minute passes without a close, and the events still end at "paid". With these settings
  // an open ad waits for someone to close it.
  StepSeconds(30.0);
  ASSERT_TRUE(sim.OpenFullScreenAd());
  EXPECT_EQ(sim.OpenFullScreenAd()->id, "unit-i");
  EXPECT_EQ(events, (Strings{"opened", "impression", "paid 1000 USD"}));

  EXPECT_TRUE(sim.CloseFullScreenAd(AdCloseChoice::Skipped));
  // The ad leaves the screen in the close call itself, but "closed" is delivered to the handler
  // with the next frame.
  Step();
  EXPECT_FALSE(sim.OpenFullScreenAd());
  EXPECT_EQ(events.back(), "closed");
}

// The second ad is refused because the first is open, and the first is refused later because it
// has been used. A refusal does not spend an ad, so `second` can still be shown at the end. The
// handler reads the error without a check, as a failure here must carry one.
TEST_F(PrimaryNetwork, ShowingFailsToOpenWhenSpentOrWhileAnotherAdIsOpen) {
  auto first = DeliveredInterstitial();
  auto second = DeliveredInterstitial();
  Strings failures;
  FullScreenAdEvents handlers;
  handlers.fullScreenContentFailed = [&](const std::optional<AdError>& e) { failures.push_back(e->ToString()); };
  first->AddEventHandlers(handlers);
  second->AddEventHandlers(handlers);

  first->Show();
  second->Show();
  sim.CloseFullScreenAd(AdCloseChoice::WatchedToEnd);
  first->Show();
  Step();
  EXPECT_EQ(failures, (Strings{"Another full screen ad is showing.", "The ad has already been shown."}));
  EXPECT_TRUE(second->CanShowAd());
}

// Both passes write to the same list, so the single "coins 10" at the end shows that the skipped
// ad gave nothing and the watched one paid out once.
TEST_F(PrimaryNetwork, RewardComesOnlyForAnAdWatchedToTheEnd) {
  Strings rewards;
  for (AdCloseChoice choice : {AdCloseChoice::Skipped, AdCloseChoice::WatchedToEnd}) {
    std::shared_ptr<RewardedAd> ad;
    primary.LoadRewardedAd("r", AdRequest{}, [&](auto delivered, auto) { ad = delivered; });
    StepSeconds(1.05);
    ASSERT_TRUE(ad);
    ad->Show([&](const Reward& r) { rewards.push_back(r.type + " " + std::to_string(static_cast<int>(r.amount))); });
    sim.CloseFullScreenAd(choice);
    Step();
  }
  EXPECT_EQ(rewards, (Strings{"coins 10"}));
}

// The test still holds `ad` after Destroy, so the count falls from 1 to 0 because of the Destroy
// call and not because the last pointer went away. Destroying an ad while it is open also silences
// its close event.
TEST_F(PrimaryNetwork, DestroyedAdsAreReleasedAndSilent) {
  auto ad = DeliveredInterstitial();
  int closed = 0;
  FullScreenAdEvents handlers;
  handlers.fullScreenContentClosed = [&] { ++closed; };
  ad->AddEventHandlers(handlers);
  EXPECT_EQ(primary.UndestroyedAds(), 1);
  ad->Show();
  ad->Destroy();
  sim.CloseFullScreenAd(AdCloseChoice::WatchedToEnd);
  Step();
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(primary.UndestroyedAds(), 0);
  EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(PrimaryNetwork, BannerViewsStartVisibleAndShowOrHideWithoutNewRequests) {
  auto view = primary.CreateBannerView("b", kMediumRectangle, AdPosition::BottomLeft);
  ASSERT_EQ(sim.VisibleBanners().size(), 1u);
  view->LoadAd(AdRequest{});
  // Hidden while its load is still under way. The load goes on regardless, which is why the banner
  // has an ad when it is shown again.
  view->Hide();
  EXPECT_TRUE(sim.VisibleBanners().empty());
  StepSeconds(1.05);
  view->Show();
  view->Show();
  const auto visible = sim.VisibleBanners();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0].size, kMediumRectangle);
  EXPECT_EQ(visible[0].anchor, AdPosition::BottomLeft);
  EXPECT_TRUE(visible[0].hasAd);
  // One LoadAd gives one request; neither the Hide nor the two calls of Show added another.
  EXPECT_EQ(primary.Banners()[0].loadRequests, 1);
}

TEST_F(PrimaryNetwork, AppStateReachesTheHandlersStillAdded) {
  Strings seen;
  const int kept = primary.AddAppStateHandler([&](AppState s) { seen.push_back(std::string("a ") + AppStateName(s)); });
  const int removed =
      primary.AddAppStateHandler([&](AppState s) { seen.push_back(std::string("b ") + AppStateName(s)); });
  // Removal goes by the number that adding returned. Taking out the second handler must leave the
  // first in place, so only "a" lines are expected.
  primary.RemoveAppStateHandler(removed);
  sim.SetAppState(AppState::Background);
  sim.SetAppState(AppState::Foreground);
  Step();
  EXPECT_EQ(seen, (Strings{"a Background", "a Foreground"}));
  // The handler refers to the local `seen`, so it has to be gone before the list is destroyed at
  // the end of the test, while the fixture's network lives on.
  primary.RemoveAppStateHandler(kept);
}

// The option alone pauses nothing: with it on and an ad loaded but not shown, the app still runs.
// Closing the ad ends the pause at once, without a frame in between.
TEST_F(PrimaryNetwork, PausesTheAppOnlyWhileAnAdIsOpenAndTheOptionIsOn) {
  primary.SetPauseAppWhileFullScreenAdShown(true);
  auto ad = DeliveredInterstitial();
  EXPECT_FALSE(sim.PausesApp());
  ad->Show();
  EXPECT_TRUE(sim.PausesApp());
  sim.CloseFullScreenAd(AdCloseChoice::WatchedToEnd);
  EXPECT_FALSE(sim.PausesApp());
}

// The limit of 2.0 s lies between the two checks, at 1.9 s and 2.1 s after Show. Nothing in the
// test closes the ad, so the timer must have done it.
TEST_F(PrimaryNetwork, AutoCloseEndsAnOpenAdForHeadlessRuns) {
  Configure([](AdSimConfig& c) { c.autoCloseSeconds = 2.0; });
  auto ad = DeliveredInterstitial();
  ad->Show();
  StepSeconds(1.9);
  EXPECT_TRUE(sim.OpenFullScreenAd());
  StepSeconds(0.2);
  EXPECT_FALSE(sim.OpenFullScreenAd());
}

}  // namespace
