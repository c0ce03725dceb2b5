#pragma once
// The primary ad network as the game uses it: global options, initialisation,
// a main-thread executor, app-state notifications, banner views and the three
// full-screen formats (interstitial, rewarded, app-open). Its consent service
// is in consent_service.h.
//
// Callbacks may come on the main thread or on a thread of the network's own;
// which one is the network's choice (the simulated network's is a setting).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Starts loading an ad into the view. The view keeps its visibility.
  virtual void LoadAd(const AdRequest& request) = 0;
  // Visibility only: neither starts a new request, and a hidden view keeps its ad.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

// Handlers for the events of one full-screen ad; any may be left empty.
struct FullScreenAdEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenContentOpened;
  std::function<void()> fullScreenContentClosed;
  std::function<void(const std::optional<AdError>&)> fullScreenContentFailed;
};

// A delivered full-screen ad. Single use: showable from delivery until it has
// been shown once. Destroy gives its resources back to the network; an ad
// that is dropped without Destroy is a leak the network cannot reclaim.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
  virtual void AddEventHandlers(FullScreenAdEvents handlers) = 0;
};

// Show puts the ad over the game and returns at once.
class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};
class RewardedAd : public FullScreenAd {
 public:
  // `onReward` is called when the player has earned the reward.
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};
class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

// Called once per load with the ad (or nothing) and an error (or nothing).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  // The simulated network of this run (see ad_simulation.h).
  static std::shared_ptr<PrimaryAdNetwork> CreateDefault(Engine& engine);

  // Whether the app is paused while a full-screen ad is on screen.
  virtual void SetPauseAppWhileFullScreenAdShown(bool pause) = 0;
  // Every later request is made under this configuration.
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual RequestConfiguration GetRequestConfiguration() const = 0;
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

  // The main-thread executor: `job` runs on the main thread during the next
  // frame update. Safe to call from any thread.
  virtual void RunOnMainThread(std::function<void()> job) = 0;

  // App-state notifier. Returns an id for removal.
  virtual int AddAppStateHandler(std::function<void(AppState)> handler) = 0;
  virtual void RemoveAppStateHandler(int id) = 0;

  // A new view may be visible at once, before it has an ad.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;

  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              AdLoadCallback<RewardedAd> onLoaded) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, ScreenOrientation orientation,
                             AdLoadCallback<AppOpenAd> onLoaded) = 0;
};

}  // namespace platform::ads
