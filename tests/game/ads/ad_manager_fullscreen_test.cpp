// Full-screen ads of both networks: loads, shows, and every callback's log line.

#include <gtest/gtest.h>

#include "ad_world.h"

namespace {

using namespace adtest;
using game::ADManager;

// Drives the ad service's full-screen ads against a simulated pair of networks and compares the
// log, the ordered call list and the ad on screen with exact expectations. A test usually takes a
// service that has finished loading, clears the calls or the log so that start-up traffic does not
// count, triggers a show, closes the ad with a chosen outcome and steps a frame before checking.
// Configure comes before the service is created when it must affect the first loads, and midway
// when only later loads should fail.
class FullScreenAds : public AdWorld {};

TEST_F(FullScreenAds, PrimaryLoadsWriteTheirLinesAndHoldTheAds) {
  ADManager& service = ReadyService();
  // The whole list is compared, so an extra or reordered line fails too. All three requests are
  // logged before the first answer, and the response ids follow request order, which is why later
  // tests can name the first interstitial sim-1.
  EXPECT_EQ(LogLines(),
            (Strings{"I Loading the interstitial ad.", "I Loading the rewarded ad.", "I Loading the app open ad.",
                     "I Interstitial ad loaded with response : ResponseId: sim-1",
                     "I Rewarded ad loaded with response : ResponseId: sim-2",
                     "I App open ad loaded with response : ResponseId: sim-3"}));
  EXPECT_TRUE(service.interstitialAd->CanShowAd());
  EXPECT_TRUE(service.IsAdAvailable());
}

// The parameter decides whether a failing load callback also carries an ad object next to its
// error.
class LoadFailures : public FullScreenAds, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadFailures, AreErrorLinesAndLeaveTheFieldsEmptyAndAnAdThatCameAlongIsReleased) {
  const bool adWithError = GetParam();
  // Two slots fail with an explicit error and the rewarded one by having no fill, which reaches
  // the log as "No fill.". The settings must be in place before the service is spawned, since its
  // first loads are the ones under test.
  Configure([&](ads::AdSimConfig& c) {
    c.primary.interstitial.loadError = "Network error.";
    c.primary.rewarded.fill = false;
    c.primary.appOpen.loadError = "Timeout.";
    c.primary.interstitial.adWithError = c.primary.rewarded.adWithError = c.primary.appOpen.adWithError = adWithError;
  });
  ADManager& service = SpawnService();
  StepSeconds(2.0);
  // The three error messages differ in capitalisation and are matched literally.
  EXPECT_EQ(LogLines(),
            (Strings{"I Loading the interstitial ad.", "I Loading the rewarded ad.", "I Loading the app open ad.",
                     "E interstitial ad failed to load an ad with error : Network error.",
                     "E Rewarded ad failed to load an ad with error : No fill.",
                     "E app open ad failed to load an ad with error : Timeout."}));
  EXPECT_FALSE(service.interstitialAd);
  EXPECT_FALSE(service.rewardedAd);
  EXPECT_FALSE(service.appOpenAd);
  EXPECT_FALSE(service.IsAdAvailable());
  // With the parameter true this shows that the service destroyed the ads it was handed: the
  // fields are empty, so nothing in the service could release them later.
  EXPECT_EQ(sim.primary().UndestroyedAds(), 0);
  EXPECT_EQ(CallsStartingWith("primary.LoadInterstitialAd").size(), 1u);  // no retry
}

// Runs the body for false and true, so the log lines and the empty fields must be the same whether
// or not an ad accompanies the error.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutAnAd, LoadFailures, ::testing::Bool());

TEST_F(FullScreenAds, ShowPlazaInterstitialTwiceShowsTheFreshAdThenOnlyLoads) {
  ADManager& service = ReadyService();
  sim.ClearCalls();
  log.Clear();
  service.ShowPlazaInterstitial();
  EXPECT_EQ(OpenAdId(), "primary test-unit/interstitial");
  service.ShowPlazaInterstitial();
  // One Show for two calls: the second call finds sim-1 spent, destroys it and only then requests
  // a replacement. It does not wait for that replacement in order to show it.
  EXPECT_EQ(sim.Calls(), (Strings{"primary.InterstitialAd.Show(sim-1)", "primary.InterstitialAd.Destroy(sim-1)",
                                  "primary.LoadInterstitialAd(test-unit/interstitial, keywords: [farming], "
                                  "child-directed: true)"}));
  EXPECT_EQ(LogLines(), (Strings{"I Loading the interstitial ad."}));
  // No frame is stepped after the request, so the old ad is gone and the new one has not been
  // stored yet.
  EXPECT_FALSE(service.interstitialAd);
}

TEST_F(FullScreenAds, ShowOrbitInterstitialReplacesEvenAShowablePrimaryInterstitial) {
  ADManager& service = FullyReadyService();
  // Keeps a handle to the old ad so that its state can still be checked after the service has
  // replaced its own field.
  auto held = service.interstitialAd;
  ASSERT_TRUE(held->CanShowAd());
  sim.ClearCalls();
  service.ShowOrbitInterstitial();
  // The primary ad was showable, yet it is destroyed and requested again right after the secondary
  // show. ShowPlazaInterstitial, by contrast, keeps a showable ad and shows it.
  EXPECT_EQ(sim.Calls(), (Strings{"secondary.Show(interstitial_video)", "primary.InterstitialAd.Destroy(sim-1)",
                                  "primary.LoadInterstitialAd(test-unit/interstitial, keywords: [farming], "
                                  "child-directed: true)"}));
  EXPECT_FALSE(held->CanShowAd());
  EXPECT_EQ(OpenAdId(), "secondary interstitial_video");
  // The replacement arrives within these 1.05 seconds and is showable again.
  StepSeconds(1.05);
  ASSERT_TRUE(service.interstitialAd);
  EXPECT_TRUE(service.interstitialAd->CanShowAd());
}

TEST_F(FullScreenAds, RemoveADSilencesOnlyThePrimaryInterstitial) {
  ADManager& service = FullyReadyService();
  platform::store::SetInt(game::keys::kRemoveAD, 1);
  sim.ClearCalls();
  service.ShowPlazaInterstitial();
  // No call at all: with the key at 1 the primary path skips the reload as well as the show.
  EXPECT_TRUE(sim.Calls().empty());
  service.ShowOrbitInterstitial();
  // The secondary path ignores the key, including its side effect of requesting a fresh primary
  // interstitial.
  EXPECT_EQ(CallsStartingWith("primary.LoadInterstitialAd").size(), 1u);
  EXPECT_EQ(OpenAdId(), "secondary interstitial_video");
}

TEST_F(FullScreenAds, RewardedVideoOnlyLogsItsReward) {
  // A fractional amount makes the test notice if the log line rounded or truncated the reward.
  Configure([](ads::AdSimConfig& c) { c.primary.rewardAmount = 2.5; });
  ADManager& service = ReadyService();
  EXPECT_TRUE(service.isRewardedVideoAvailable());
  log.Clear();
  service.ShowPlazaRewardedVideo();
  EXPECT_EQ(OpenAdId(), "primary test-unit/rewarded");
  sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
  Step();
  // The reward line is the only one: unlike the app open ad, this one logs nothing for opening,
  // impression, payment or closing.
  EXPECT_EQ(LogLines(), (Strings{"I Rewarded ad rewarded the user. Type: coins, amount: 2.5."}));
  EXPECT_FALSE(service.isRewardedVideoAvailable());  // spent, and the secondary has not loaded yet

  // With the held ad spent, a further show call drops it and starts a load, so the field is empty
  // until that load answers.
  service.ShowPlazaRewardedVideo();
  EXPECT_EQ(LogLines().back(), "I Loading the rewarded ad.");
  EXPECT_FALSE(service.rewardedAd);
}

TEST_F(FullScreenAds, AppOpenAdShowsOnceAndWritesEachEventLine) {
  ADManager& service = ReadyService();
  log.Clear();
  service.ShowAppOpenAd();
  Step();
  // The click has to come before the close, because the expected log lists the events in the order
  // they happen.
  sim.ClickFullScreenAd();
  sim.CloseFullScreenAd(ads::AdCloseChoice::Skipped);
  Step();
  // The second call adds no line, not even "Showing app open ad.", because the ad was spent by the
  // first show.
  service.ShowAppOpenAd();
  Step();
  EXPECT_EQ(LogLines(), (Strings{"I Showing app open ad.", "I App open ad full screen content opened.",
                                 "I App open ad recorded an impression.", "I App open ad paid 1000 USD.",
                                 "I App open ad was clicked.", "I App open ad full screen content closed."}));
  EXPECT_TRUE(service.IsAdAvailable());  // held, though spent
  // The call list was not cleared, so this one load is the start-up request. Showing and closing
  // the ad does not ask for another.
  EXPECT_EQ(CallsStartingWith("primary.LoadAppOpenAd").size(), 1u);
}

TEST_F(FullScreenAds, AppOpenAdThatFailsToOpenWritesTheErrorAndStaysHeld) {
  Configure([](ads::AdSimConfig& c) { c.primary.appOpen.showError = "The ad could not be rendered."; });
  ADManager& service = ReadyService();
  log.Clear();
  service.ShowAppOpenAd();
  Step();
  // "Showing app open ad." is written before the attempt, so it appears even when the ad then
  // fails to open.
  EXPECT_EQ(LogLines(), (Strings{"I Showing app open ad.",
                                 "E App open ad failed to open full screen content with error : The ad could not be "
                                 "rendered."}));
  EXPECT_TRUE(service.appOpenAd);
}

TEST_F(FullScreenAds, ShowAppOpenAdBeforeTheAdArrivesDoesNothing) {
  ADManager& service = SpawnService();
  // One frame is too short for the app open ad to arrive. The empty log shows that the
  // availability check comes before the "Showing" line.
  Step();
  service.ShowAppOpenAd();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(OpenAdId(), "none");
}

// One row of the table below: which placement to show, how it is closed, and what must follow the
// close.
struct CompleteCase {
  // Becomes the suffix of the test name, so it has to be unique and may hold only letters and
  // digits.
  const char* name;
  bool rewarded;
  ads::AdCloseChoice choice;
  Strings log;
  // Every call to the secondary network after the close, in order. An entry without "no listener"
  // is a load that reports its result back to the service.
  Strings loads;
};

class ShowComplete : public FullScreenAds, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(ShowComplete, WritesThePlacementLineAndReloadsAsItsStateSays) {
  const CompleteCase& tc = GetParam();
  ADManager& service = FullyReadyService();
  tc.rewarded ? service.ShowOrbitRewardedVideo() : service.ShowOrbitInterstitial();
  // Lets the show start before the log and the calls are cleared, so that the checks see only what
  // the close causes.
  Step();
  log.Clear();
  sim.ClearCalls();
  sim.CloseFullScreenAd(tc.choice);
  Step();
  EXPECT_EQ(LogLines(), tc.log);
  EXPECT_EQ(CallsStartingWith("secondary."), tc.loads);
}

const std::string kInterstitialLine = "I interstitial_video-----------------------------";
const std::string kRewardedLine = "I rewarded_video-----------------------------";

// All six rows end with a reload without a listener. A rewarded video that was skipped or failed
// first gets an extra load with the listener, and only the failed one adds a warning. The
// interstitial behaves the same for all three outcomes.
INSTANTIATE_TEST_SUITE_P(
    PlacementsAndStates, ShowComplete,
    ::testing::Values(CompleteCase{"InterstitialCompleted",
                                   false,
                                   ads::AdCloseChoice::WatchedToEnd,
                                   {kInterstitialLine},
                                   {"secondary.Load(interstitial_video, no listener)"}},
                      CompleteCase{"InterstitialSkipped",
                                   false,
                                   ads::AdCloseChoice::Skipped,
                                   {kInterstitialLine},
                                   {"secondary.Load(interstitial_video, no listener)"}},
                      CompleteCase{"InterstitialUnknown",
                                   false,
                                   ads::AdCloseChoice::Failed,
                                   {kInterstitialLine},
                                   {"secondary.Load(interstitial_video, no listener)"}},
                      // A completed rewarded video earns nothing: the line and a reload.
                      CompleteCase{"RewardedCompleted",
                                   true,
                                   ads::AdCloseChoice::WatchedToEnd,
                                   {kRewardedLine},
                                   {"secondary.Load(rewarded_video, no listener)"}},
                      CompleteCase{"RewardedSkipped",
                                   true,
                                   ads::AdCloseChoice::Skipped,
                                   {kRewardedLine},
                                   {"secondary.Load(rewarded_video)", "secondary.Load(rewarded_video, no listener)"}},
                      CompleteCase{"RewardedUnknown",
                                   true,
                                   ads::AdCloseChoice::Failed,
                                   {kRewardedLine, "W The ad did not finish due to an error."},
                                   {"secondary.Load(rewarded_video)", "secondary.Load(rewarded_video, no listener)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenAds, SecondaryRewardedLoadStateFollowsItsLoadCallbacks) {
  ADManager& service = FullyReadyService();
  EXPECT_TRUE(service.isRewardedLoaded);
  // Uses up the primary ad so that the availability checks below depend on the secondary network
  // alone.
  service.ShowPlazaRewardedVideo();  // spends the primary rewarded ad
  sim.CloseFullScreenAd(ads::AdCloseChoice::Skipped);
  EXPECT_TRUE(service.isRewardedVideoAvailable());

  service.ShowOrbitRewardedVideo();
  Step();
  // Must come before the close, because the close is what requests the loads that are meant to
  // fail.
  Configure([](ads::AdSimConfig& c) { c.secondary.loadError = "Timed out."; });
  sim.CloseFullScreenAd(ads::AdCloseChoice::Skipped);
  Step();
  // Drops the two loads that the skipped close has just requested, leaving only what their failure
  // triggers.
  sim.ClearCalls();
  StepSeconds(1.05);
  // The failure callback clears the flag that an earlier successful load had set, and availability
  // follows it.
  EXPECT_FALSE(service.isRewardedLoaded);
  EXPECT_FALSE(service.isRewardedVideoAvailable());
  // The one immediate retry, without a listener.
  EXPECT_EQ(CallsStartingWith("secondary."), (Strings{"secondary.Load(rewarded_video, no listener)"}));
}

TEST_F(FullScreenAds, SecondaryShowFailureReloadsThePlacementWithTheListener) {
  ADManager& service = FullyReadyService();
  service.ShowOrbitInterstitial();
  sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
  Step();
  // Forgets the reload requested by the close. That load has had only one frame and is not ready,
  // so the next show fails.
  sim.ClearCalls();
  service.ShowOrbitInterstitial();  // the placement was spent by the first show
  Step();
  EXPECT_EQ(CallsStartingWith("secondary."),
            (Strings{"secondary.Show(interstitial_video)", "secondary.Load(interstitial_video)"}));
}

TEST_F(FullScreenAds, OrbitErrorReloadsBothPlacementsWithoutAListener) {
  ADManager& service = SpawnService();
  // No frame has run since the spawn, so the call list holds only the two loads made inside this
  // call. The message does not appear in any of them.
  service.OnOrbitAdsDidError("ignored");
  EXPECT_EQ(sim.Calls(), (Strings{"secondary.Load(interstitial_video, no listener)",
                                  "secondary.Load(rewarded_video, no listener)"}));
}

TEST_F(FullScreenAds, TwoInterstitialLoadsInFlightKeepTheLaterAdAndReleaseTheEarlier) {
  Configure([](ads::AdSimConfig& c) { c.primary.initLatency = 100.0; });  // no start-up job meanwhile
  ADManager& service = SpawnService();
  service.LoadInterstitialAd();
  // Ten frames are about 0.17 seconds, too short for the first load to answer, so both requests
  // are in flight together.
  Step(10);
  service.ShowPlazaInterstitial();  // finds none held: a second load
  StepSeconds(2.0);
  ASSERT_TRUE(service.interstitialAd);
  EXPECT_EQ(service.interstitialAd->GetResponseInfo()->responseId, "sim-2");
  // The one ad left alive is the held sim-2. Storing it without destroying sim-1 would make this
  // count 2.
  EXPECT_EQ(sim.primary().UndestroyedAds(), 1);
}

}  // namespace
