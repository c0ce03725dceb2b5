#pragma once
// A test world for the game's ad code: the simulated networks installed with
// every callback on the main thread (unless a test moves them), the default
// latencies (primary initialisation 0.5 s, loads 1 s, secondary
// initialisation 0.5 s), and helpers to place the ad service and step to the
// moments of its start-up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/shared/saved_keys.h"
#include "platform/ads/ad_simulation.h"
#include "platform/store/key_value_store.h"
#include "support/engine_fixture.h"

namespace adtest {

namespace ads = platform::ads;
using Strings = std::vector<std::string>;

inline ads::AdSimConfig MainThreadConfig() {
  ads::AdSimConfig c;
  c.SetAllThreads(ads::CallbackThread::Main);
  return c;
}

class AdWorld : public farmtest::EngineFixture {
 protected:
  ads::AdSimulation& sim = ads::AdSimulation::Install(engine, MainThreadConfig());

  void Configure(const std::function<void(ads::AdSimConfig&)>& change) {
    ads::AdSimConfig c = sim.config();
    change(c);
    sim.SetConfig(c);
  }

  // The service on its own object, each banner slot's unit named after the slot.
  game::ADManager& SpawnService(const std::string& name = "ADManager") {
    game::ADManager& service = Spawn<game::ADManager>(name);
    service.bannerSmartID = "smart-top";
    service.bannerBottomLeftSmallAU = "bottom-left-small";
    service.bannerBottomRightSmallAU = "bottom-right-small";
    service.bannerTopLeftSmallAU = "top-left-small";
    service.bannerTopRightSmallAU = "top-right-small";
    service.bannerBottomRightLargeAU = "bottom-right-large";
    service.bannerBottomLeftLargeAU = "bottom-left-large";
    service.bannerTopLeftLargeAU = "top-left-large";
    service.bannerTopRightLargeAU = "top-right-large";
    return service;
  }

  // Steps one frame at a time until `done` holds; fails after `max_frames`.
  int StepUntil(const std::function<bool()>& done, int max_frames = 2000) {
    for (int frames = 0; frames < max_frames; ++frames) {
      if (done()) return frames;
      Step();
    }
    ADD_FAILURE() << "condition not reached in " << max_frames << " frames";
    return max_frames;
  }

  // The service placed and stepped until its primary full-screen ads are held.
  game::ADManager& ReadyService() {
    game::ADManager& service = SpawnService();
    StepUntil([&] { return service.interstitialAd && service.rewardedAd && service.appOpenAd; });
    return service;
  }
  // ...and until the secondary network's placements are loaded too.
  game::ADManager& FullyReadyService() {
    game::ADManager& service = ReadyService();
    StepUntil([&] {
      return sim.secondary().IsLoaded(service.interstitialPlacement) &&
             sim.secondary().IsLoaded(service.rewardedVideoPlacement);
    });
    return service;
  }

  Strings CallsStartingWith(const std::string& prefix) const {
    Strings out;
    for (const std::string& c : sim.Calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  Strings VisibleBannerUnits() const {
    Strings out;
    for (const auto& b : sim.VisibleBanners()) out.push_back(b.adUnitId);
    return out;
  }
  // Every log line, each with its level's initial: "I ...", "W ...", "E ...".
  Strings LogLines() const {
    Strings out;
    for (const auto& l : log.lines()) {
      const char* level = l.level == platform::LogLevel::Info      ? "I "
                          : l.level == platform::LogLevel::Warning ? "W "
                                                                   : "E ";
      out.push_back(level + l.text);
    }
    return out;
  }
  std::string OpenAdId() const {
    auto open = sim.OpenFullScreenAd();
    return open ? open->network + " " + open->id : "none";
  }
};

}  // namespace adtest
