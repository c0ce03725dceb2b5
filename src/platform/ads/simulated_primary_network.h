#pragma once
// The primary ad network, simulated: no traffic, every outcome taken from
// the simulation's settings, every call written to the simulation's record.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/primary_ad_network.h"
#include "platform/ads/sim_core.h"

namespace platform::ads {

class SimulatedPrimaryNetwork final : public PrimaryAdNetwork,
                                      public std::enable_shared_from_this<SimulatedPrimaryNetwork> {
 public:
  explicit SimulatedPrimaryNetwork(std::shared_ptr<SimCore> core);

  void SetPauseAppWhileFullScreenAdShown(bool pause) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  RequestConfiguration GetRequestConfiguration() const override;
  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  void RunOnMainThread(std::function<void()> job) override;
  int AddAppStateHandler(std::function<void(AppState)> handler) override;
  void RemoveAppStateHandler(int id) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> onLoaded) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback<RewardedAd> onLoaded) override;
  void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, ScreenOrientation orientation,
                     AdLoadCallback<AppOpenAd> onLoaded) override;

  // ---- the record ------------------------------------------------------------
  struct BannerRecord {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool visible = true;
    bool hasAd = false;
    int loadRequests = 0;
    bool destroyed = false;
  };
  std::vector<BannerRecord> Banners() const;  // in creation order
  // Full-screen ad objects handed to the game and not destroyed since.
  int UndestroyedAds() const;
  bool initialized() const;
  int appStateHandlers() const;
  // The platform tells the app it went to the background or came back.
  void NotifyAppState(AppState state);

  // Shared with the ad objects the network hands out.
  struct AdState;
  struct BannerState;
  void ShowAd(const std::shared_ptr<AdState>& ad, std::function<void(const Reward&)> onReward);
  void DestroyAd(const std::shared_ptr<AdState>& ad);
  bool CanShow(const AdState& ad) const;
  void AddHandlers(const std::shared_ptr<AdState>& ad, FullScreenAdEvents handlers);
  void BannerCall(const std::shared_ptr<BannerState>& banner, const char* operation);
  void LoadBanner(const std::shared_ptr<BannerState>& banner, const AdRequest& request);
  std::shared_ptr<SimCore> core() const { return core_; }

 private:
  template <class Ad, class Impl>
  void LoadFullScreen(FullScreenFormat format, const std::string& call, const std::string& adUnitId,
                      AdLoadCallback<Ad> onLoaded);
  // Each `emit` runs on the events thread, with the ad's handlers, unless the ad is destroyed.
  void EmitLocked(const std::shared_ptr<AdState>& ad, std::function<void(const FullScreenAdEvents&)> emit);
  void CloseAd(const std::shared_ptr<AdState>& ad, const std::function<void(const Reward&)>& onReward,
               AdCloseChoice choice);
  const FormatBehaviour& BehaviourLocked(FullScreenFormat format) const;

  std::shared_ptr<SimCore> core_;
  // Locked by core_->mutex.
  RequestConfiguration configuration_;
  bool initialized_ = false;
  int next_handler_ = 1;
  std::map<int, std::function<void(AppState)>> app_state_handlers_;
  std::vector<std::shared_ptr<BannerState>> banners_;
  std::vector<std::shared_ptr<AdState>> delivered_;
};

}  // namespace platform::ads
