// Every ad callback on the networks' own threads. The service handles them on
// the main thread a frame later, so a whole session reads the same in the log
// as one whose callbacks all come on the main thread, and no network is ever
// called from another thread. Run under ThreadSanitizer, this is the check
// that the service's state is free of data races.

#include <gtest/gtest.h>

#include "ad_world.h"
#include "game/ads/gdpr_script.h"
#include "game/ads/panel_ads.h"
#include "game/ads/stop_loading_ads.h"

namespace {

using namespace adtest;

// Reads the service's ad state every frame, as ad moments do in the middle of
// a frame, while the network threads deliver that frame's callbacks. A
// callback that wrote the state from its own thread would race with this.
class AdStateReader : public platform::Component {
 public:
  int held = 0;
  void Update() override {
    const game::ADManager& s = game::ADManager::Instance();
    held = (s.interstitialAd ? 1 : 0) + (s.rewardedAd ? 1 : 0) + (s.appOpenAd ? 1 : 0) + (s.isRewardedLoaded ? 1 : 0) +
           (s.bannerTopLeftSmall ? 1 : 0);
  }
};

struct Session {
  Strings log;
  Strings primary, secondary, consent;  // each network's calls in order
  Strings offMain;
};

Strings Starting(const Strings& calls, const std::string& prefix) {
  Strings out;
  for (const std::string& c : calls) {
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

// A session that touches every kind of callback: start-up of both networks,
// the consent form, both interstitials through the rotation, a rewarded
// video of each network, the app-open ad on returning to the foreground.
Session RunSession(ads::CallbackThread thread) {
  farmtest::TestWorld world;
  ads::AdSimConfig config;
  config.SetAllThreads(thread);
  config.consent.status = ads::ConsentStatus::Required;
  config.secondary.bannerError = "No fill for banner.";
  ads::AdSimulation& sim = ads::AdSimulation::Install(world.engine, config);
  auto& service = world.Spawn<game::ADManager>("ADManager");
  world.Spawn<game::GDPRScript>("GDPR");
  world.Spawn<AdStateReader>("Reader");
  world.StepSeconds(8.0);

  platform::SceneObject& pause = world.engine.CreateObject("Pause");
  pause.SetActive(false);
  pause.AddComponent<game::LevelPauseAds>();
  for (int turn = 0; turn < 2; ++turn) {
    pause.SetActive(true);
    world.StepSeconds(0.5);
    sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
    world.StepSeconds(0.5);
    pause.SetActive(false);
    world.StepSeconds(1.5);
  }
  service.ShowPlazaRewardedVideo();
  world.StepSeconds(0.5);
  sim.CloseFullScreenAd(ads::AdCloseChoice::WatchedToEnd);
  world.StepSeconds(0.5);
  service.ShowOrbitRewardedVideo();
  world.StepSeconds(0.5);
  sim.CloseFullScreenAd(ads::AdCloseChoice::Failed);
  sim.AnswerConsentForm(ads::ConsentAnswer::Consent);
  world.StepSeconds(1.5);
  sim.SetAppState(ads::AppState::Background);
  sim.SetAppState(ads::AppState::Foreground);
  world.StepSeconds(0.5);
  sim.ClickFullScreenAd();
  sim.CloseFullScreenAd(ads::AdCloseChoice::Skipped);
  world.StepSeconds(1.0);

  Session s;
  for (const auto& line : world.log.lines()) s.log.push_back(line.text);
  s.primary = Starting(sim.Calls(), "primary.");
  s.secondary = Starting(sim.Calls(), "secondary.");
  s.consent = Starting(sim.Calls(), "consent.");
  s.offMain = sim.CallsOffMainThread();
  return s;
}

TEST(AdCallbackThreads, ASessionOnNetworkThreadsReadsAsOneOnTheMainThread) {
  const Session onMain = RunSession(ads::CallbackThread::Main);
  const Session onNetwork = RunSession(ads::CallbackThread::Network);
  EXPECT_EQ(onNetwork.log, onMain.log);
  // Independent flows (the consent form, the start-up job) may interleave a
  // frame apart; each network's own calls come in the same order.
  EXPECT_EQ(onNetwork.primary, onMain.primary);
  EXPECT_EQ(onNetwork.secondary, onMain.secondary);
  EXPECT_EQ(onNetwork.consent, onMain.consent);
  EXPECT_TRUE(onNetwork.offMain.empty());
  // The session did reach every corner it means to.
  for (const char* line :
       {"Interstitial ad loaded with response : ResponseId: sim-1", "Banner Error: No fill for banner.",
        "Rewarded ad rewarded the user. Type: coins, amount: 10.", "App open ad was clicked.",
        "rewarded_video-----------------------------", "The ad did not finish due to an error.",
        "App State changed to : Foreground", "Showing app open ad."}) {
    EXPECT_NE(std::find(onMain.log.begin(), onMain.log.end(), line), onMain.log.end()) << line;
  }
}

}  // namespace
