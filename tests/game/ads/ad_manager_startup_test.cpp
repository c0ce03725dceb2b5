// The ad service's registration, its start-up of both networks, and the
// app returning to the foreground.

#include <gtest/gtest.h>

#include "ad_world.h"

namespace {

using namespace adtest;
using game::ADManager;

// Follows the ad service from creation to destruction and checks when each network is started and
// what is requested from it. The primary network is configured and initialised on the first frame,
// and its completion triggers a job that creates the banner slots and requests the full-screen
// ads. The secondary network runs on two delays, one before its initialisation and one before its
// loads. Further tests cover the single surviving instance across scene loads, app state changes,
// and callbacks that arrive after the service is gone.
class ServiceStartUp : public AdWorld {};

TEST_F(ServiceStartUp, FirstFrameConfiguresAndInitialisesThePrimaryNetworkInOrder) {
  ADManager& service = SpawnService();
  EXPECT_EQ(ADManager::_instance.TryGet(), &service);
  // Creating the service registers it but touches no network; that waits for the first frame.
  EXPECT_TRUE(sim.Calls().empty());
  Step();
  // Both settings are applied before Initialize, so the network starts with child-directed
  // treatment already in force.
  EXPECT_EQ(sim.Calls(), (Strings{"primary.SetPauseAppWhileFullScreenAdShown(true)",
                                  "primary.SetRequestConfiguration(child-directed: true)", "primary.Initialize",
                                  "primary.AddAppStateHandler"}));
  // The pending delayed call is looked up by this exact string, so renaming it means changing the
  // test as well.
  EXPECT_TRUE(service.IsInvoking("InIt"));
}

TEST_F(ServiceStartUp, PrimaryReadyJobMakesTheSlotsThenRequestsTheThreeFullScreenAds) {
  SpawnService();
  Step();
  sim.ClearCalls();
  // Stops at the first frame with any call, so all 30 calls have to be made in that one frame.
  StepUntil([&] { return !sim.Calls().empty(); });
  const Strings calls = sim.Calls();
  // Indexes 0 to 26 belong to the banner slots and 27 to 29 to the full-screen ads. ASSERT ends
  // the test on a wrong size, because the lines below index up to 29.
  ASSERT_EQ(calls.size(), 30u);
  EXPECT_EQ(calls[0], "primary.CreateBannerView(smart-top, 320x50, Top)");
  EXPECT_EQ(calls[1], "primary.BannerView.LoadAd(smart-top, keywords: [], child-directed: true)");
  EXPECT_EQ(calls[2], "primary.BannerView.Hide(smart-top)");
  EXPECT_EQ(calls[27], "primary.LoadInterstitialAd(test-unit/interstitial, keywords: [farming], child-directed: true)");
  EXPECT_EQ(calls[28], "primary.LoadRewardedAd(test-unit/rewarded, keywords: [farming], child-directed: true)");
  // The app open request differs from the other two: it names an orientation and carries no
  // keywords.
  EXPECT_EQ(calls[29], "primary.LoadAppOpenAd(test-unit/app-open, LandscapeLeft, keywords: [], child-directed: true)");
  EXPECT_EQ(Infos(), (Strings{"Loading the interstitial ad.", "Loading the rewarded ad.", "Loading the app open ad."}));
}

TEST_F(ServiceStartUp, SecondaryStartsThreeSecondsAfterTheFirstFrameAndLoadsThreeSecondsAfterItsInitialisation) {
  ADManager& service = SpawnService();
  Step();
  const double first_frame = platform::Time::time();
  StepUntil([&] { return !CallsStartingWith("secondary.Initialize").empty(); });
  // Time advances in whole frames, so the delay is accepted within one and a half frames.
  EXPECT_NEAR(platform::Time::time() - first_frame, 3.0, 1.5 * farmtest::kFrameTime);
  EXPECT_EQ(CallsStartingWith("secondary."), (Strings{"secondary.Initialize(1000001, test mode: false)"}));

  // The second delay counts from the completed initialisation, not from the Initialize call, so
  // the two moments are waited for separately.
  StepUntil([&] { return sim.secondary().IsInitialized(); });
  const double initialised = platform::Time::time();
  EXPECT_TRUE(service.IsInvoking("LoadAds"));
  StepUntil([&] { return CallsStartingWith("secondary.").size() > 1; });
  EXPECT_NEAR(platform::Time::time() - initialised, 3.0, 1.5 * farmtest::kFrameTime);
  EXPECT_GE(platform::Time::time() - first_frame, 6.0);
  EXPECT_EQ(CallsStartingWith("secondary."),
            (Strings{"secondary.Initialize(1000001, test mode: false)", "secondary.SetBannerPosition(TopCenter)",
                     "secondary.LoadBanner(banner_top)", "secondary.Load(interstitial_video)",
                     "secondary.Load(rewarded_video)"}));
}

TEST_F(ServiceStartUp, TestModeIsHandedToTheSecondaryNetwork) {
  ADManager& service = SpawnService();
  // Setting the fields after the spawn is early enough, because they are read when the secondary
  // network is started three seconds later.
  service.TestADS = true;
  service.gameID = "42";
  // Long enough for Initialize at 3 seconds but short of the loads another 3 seconds on, so one
  // call is expected.
  StepSeconds(3.1);
  EXPECT_EQ(CallsStartingWith("secondary."), (Strings{"secondary.Initialize(42, test mode: true)"}));
}

TEST_F(ServiceStartUp, InitialisationCompleteOnTheNetworkThreadRunsTheJobOnTheMainThreadAtTheNextFrame) {
  Configure([](ads::AdSimConfig& c) { c.primary.initThread = ads::CallbackThread::Network; });
  ADManager& service = SpawnService();
  StepUntil([&] { return sim.primary().initialized(); });
  // Completion was reported on the network thread, and nothing may be built there: the slots
  // appear only after the next frame.
  EXPECT_FALSE(service.bannerSmartTop);
  Step();
  EXPECT_TRUE(service.bannerSmartTop);
  EXPECT_TRUE(service.bannerTopRightLarge);
  EXPECT_TRUE(sim.CallsOffMainThread().empty());
}

TEST_F(ServiceStartUp, ServiceSurvivesSceneLoadsAndASceneCopyRemovesItself) {
  engine.SetBuildList({"Menu", "SampleScene", "CutScene"});
  ADManager& first = ReadyService();
  // Each scene load now brings its own copy of the service, as a scene that contains the object
  // would.
  engine.SetSceneBuilder(
      [](platform::Engine& e, const std::string&) { e.CreateObject("ADManager copy").AddComponent<ADManager>(); });
  engine.LoadScene("SampleScene");
  Step();
  // Runs past the 3-second start of the secondary network, so a surviving copy would show up as a
  // second Initialize below.
  StepSeconds(8.0);
  EXPECT_EQ(ADManager::_instance.TryGet(), &first);
  EXPECT_EQ(engine.FindObjectsOfType<ADManager>().size(), 1u);
  EXPECT_EQ(engine.Find("ADManager copy"), nullptr);
  EXPECT_TRUE(first.interstitialAd && first.bannerTopLeftSmall);
  EXPECT_EQ(CallsStartingWith("primary.Initialize").size(), 1u);
  EXPECT_EQ(CallsStartingWith("secondary.Initialize").size(), 1u);
}

// Asks for the service in its Awake, before the service's own Awake has run.
class AsksEarly : public platform::Component {
 public:
  ADManager* found = nullptr;
  void Awake() override { found = &ADManager::Instance(); }
};

TEST_F(ServiceStartUp, InstanceFindsTheServiceBeforeItRegistersItself) {
  // Batching holds back Awake until EndBatch, so both components exist before either one runs.
  engine.BeginBatch();
  AsksEarly& asker = engine.CreateObject("Asker").AddComponent<AsksEarly>();
  platform::SceneObject& holder = engine.CreateObject("Holder");
  ADManager& service = holder.AddComponent<ADManager>();
  // The asker is listed first, so its Awake runs while nothing is registered and Instance has to
  // search the scene.
  engine.EndBatch({&asker.sceneObject(), &holder});
  EXPECT_EQ(asker.found, &service);
  EXPECT_EQ(ADManager::_instance.TryGet(), &service);
  EXPECT_EQ(holder.scene(), &engine.PersistentScene());
  Step(2);
  // Having been found early, the service must not take itself for a duplicate in its own Awake and
  // remove its holder.
  EXPECT_TRUE(holder.alive());
  EXPECT_EQ(CallsStartingWith("primary.Initialize").size(), 1u);
}

TEST_F(ServiceStartUp, InstanceWithNoServiceAnywhereIsASceneDataError) {
  // The lookup neither creates a service nor returns an empty result.
  EXPECT_THROW(ADManager::Instance(), platform::SceneDataError);
}

TEST_F(ServiceStartUp, ForegroundBeforeAnyAppOpenAdOnlyWritesTheLogLine) {
  SpawnService();
  Step();
  sim.SetAppState(ads::AppState::Foreground);
  Step();
  EXPECT_EQ(LogLines(), (Strings{"I App State changed to : Foreground"}));
}

TEST_F(ServiceStartUp, ForegroundShowsTheHeldAppOpenAdOnlyWhileItIsShowable) {
  ReadyService();
  log.Clear();
  // Going to the background writes its line but shows nothing; the show follows the foreground
  // event.
  sim.SetAppState(ads::AppState::Background);
  sim.SetAppState(ads::AppState::Foreground);
  Step();
  EXPECT_EQ(OpenAdId(), "primary test-unit/app-open");
  sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
  // The ad is still held but already spent, so this second return adds only its state line.
  sim.SetAppState(ads::AppState::Foreground);
  Step(2);
  EXPECT_EQ(OpenAdId(), "none");
  EXPECT_EQ(LogLines(), (Strings{"I App State changed to : Background", "I App State changed to : Foreground",
                                 "I Showing app open ad.", "I App open ad full screen content opened.",
                                 "I App open ad recorded an impression.", "I App open ad paid 1000 USD.",
                                 "I App open ad full screen content closed.", "I App State changed to : Foreground"}));
}

TEST_F(ServiceStartUp, SecondaryInitialisationFailureIsSilentAndItsPlacementsAreNeverRequested) {
  Configure([](ads::AdSimConfig& c) { c.secondary.initError = "Invalid game id."; });
  ADManager& service = SpawnService();
  // Twice the six seconds a normal start needs before its loads, so a late request would be
  // caught.
  StepSeconds(12.0);
  EXPECT_EQ(CallsStartingWith("secondary."), (Strings{"secondary.Initialize(1000001, test mode: false)"}));
  EXPECT_FALSE(service.IsInvoking("LoadAds"));
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Warnings().empty());

  // A secondary show then fails through the network's show-failure callback.
  sim.ClearCalls();
  service.ShowOrbitInterstitial();
  Step();
  // The failed show itself requests the placement, so a load can still be made although the
  // scheduled ones never ran.
  EXPECT_EQ(CallsStartingWith("secondary."),
            (Strings{"secondary.Show(interstitial_video)", "secondary.Load(interstitial_video)"}));
}

TEST_F(ServiceStartUp, DestroyedServiceStopsListeningForTheAppState) {
  ADManager& service = SpawnService();
  Step();
  EXPECT_EQ(sim.primary().appStateHandlers(), 1);
  engine.Destroy(service.sceneObject());
  Step();
  // The handler is registered with the network, not owned by the scene object, so the service has
  // to remove it when destroyed.
  EXPECT_EQ(sim.primary().appStateHandlers(), 0);
  sim.SetAppState(ads::AppState::Foreground);
  Step();
  EXPECT_FALSE(log.Contains("App State changed"));
}

TEST_F(ServiceStartUp, CallbacksForADestroyedServiceAreDropped) {
  Configure([](ads::AdSimConfig& c) { c.primary.initThread = ads::CallbackThread::Network; });
  ADManager& service = SpawnService();
  Step();
  // Destroys the service while initialisation is still pending, so the completion arrives with no
  // service left to build slots.
  engine.Destroy(service.sceneObject());
  StepSeconds(2.0);
  EXPECT_TRUE(CallsStartingWith("primary.CreateBannerView").empty());
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
