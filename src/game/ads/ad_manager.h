#pragma once
// The game's one ad service. It lives on an object that survives scene loads,
// starts both ad networks itself (the primary at once, the secondary 3 s
// later), holds the nine banner slots and the loaded full-screen ads, and
// offers the show, hide and load operations the ad moments and the menu call.
//
// Every field is main-thread state. Network callbacks that arrive on another
// thread are handled on the main thread at the start of the next frame
// (MainThreadRelay), so the ad moments of a frame never race with them.

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/primary_ad_network.h"
#include "platform/ads/secondary_ad_network.h"
#include "platform/engine.h"

namespace game {

class ADManager : public platform::Component {
 public:
  using BannerSlot = std::shared_ptr<platform::ads::BannerView>;

  ADManager();
  ~ADManager() override;

  // ---- settings (defaults from the run's settings, see ad_settings.h) ----------
  std::string gameID;
  std::string bannerPlacement;
  std::string interstitialPlacement;
  std::string rewardedVideoPlacement;

  // ---- state -------------------------------------------------------------------------
  BannerSlot bannerSmartTop;
  BannerSlot bannerBottomLeftSmall;
  BannerSlot bannerBottomRightSmall;
  BannerSlot bannerTopRightLarge;
  BannerSlot bannerTopLeftLarge;
  BannerSlot bannerBottomRightLarge;
  BannerSlot bannerBottomLeftLarge;
  BannerSlot bannerTopLeftSmall;
  BannerSlot bannerTopRightSmall;
  std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
  std::shared_ptr<platform::ads::AppOpenAd> appOpenAd;
  std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
  static inline platform::Ref<ADManager> _instance;

  // ---- settings ------------------------------------------------------------------------
  std::string bannerSmartID;
  std::string bannerBottomLeftSmallAU;
  std::string bannerBottomRightSmallAU;
  std::string bannerTopLeftSmallAU;
  std::string bannerTopRightSmallAU;
  std::string bannerBottomRightLargeAU;
  std::string bannerBottomLeftLargeAU;
  std::string bannerTopLeftLargeAU;
  std::string bannerTopRightLargeAU;
  std::string openAdID;
  std::string interstitialID;
  std::string rewardedVideoID;
  bool isRewardedLoaded = false;
  bool TestADS = false;

  // The registered service; found in the loaded scenes and registered when
  // none is yet. Throws SceneDataError when there is no service at all.
  static ADManager& Instance();
  // An app-open ad object is held, showable or not.
  bool IsAdAvailable() const { return appOpenAd != nullptr; }

  // ---- banner slots ----------------------------------------------------------------------
  void ShowSmartTopBanner();
  void HideSmartTopBanner();
  void ShowBannerBottomLeftSmall();
  void HideBannerBottomLeftSmall();
  void ShowBannerBottomRightSmall();
  void HideBannerBottomRightSmall();
  void ShowBannerTopLeftSmall();
  void HideBannerTopLeftSmall();
  void ShowBannerTopRightSmall();
  void HideBannerTopRightSmall();
  void ShowBannerBottomLeftLarge();
  void HideBannerBottomLeftLarge();
  void ShowBannerBottomRightLarge();
  void HideBannerBottomRightLarge();
  void ShowBannerTopLeftLarge();
  void HideBannerTopLeftLarge();
  void ShowBannerTopRightLarge();
  void HideBannerTopRightLarge();
  void HideAllBanner();
  // The secondary network's banner (loaded, never shown).
  void LoadBanner();

  // ---- full-screen ads -----------------------------------------------------------------------
  void LoadInterstitialAd();
  void ShowPlazaInterstitial();
  void LoadRewardedAd();
  void ShowPlazaRewardedVideo();
  bool isRewardedVideoAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void ShowOrbitInterstitial();
  void ShowOrbitRewardedVideo();
  void OnOrbitAdsDidError(const std::string& message);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(platform::Fields<ADManager>& f);

 private:
  class SecondaryListener;

  // Start-up. The primary network may report the end of its initialisation
  // on its own thread, even after this component is gone, so the callback
  // carries only what was taken on the main thread.
  struct StartUpHandOver {
    ADManager* service;
    std::shared_ptr<platform::Liveness> life;
    platform::ads::PrimaryAdNetwork* executor;
  };
  static void HandleInitCompleteAction(const StartUpHandOver& handOver,
                                       const platform::ads::InitializationStatus& status);
  void RunStartUpJob();
  void InIt();
  void LoadAds();
  void OnAppStateChanged(platform::ads::AppState state);
  void RequestBanner();

  // Secondary network: initialisation, loads, shows, banner.
  void OnInitializationComplete();
  void OnInitializationFailed(platform::ads::InitializationError error, const std::string& message);
  void LoadInterstitial();
  void LoadRewarded();
  void OnPlacementLoaded(const std::string& placementId);
  void OnPlacementFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                               const std::string& message);
  void OnShowFailure(const std::string& placementId, platform::ads::ShowError error, const std::string& message);
  void OnShowStart(const std::string& placementId);
  void OnShowClick(const std::string& placementId);
  void OnShowComplete(const std::string& placementId, platform::ads::ShowCompletionState state);
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);

  // Primary network: load callbacks and the app-open ad's events.
  void OnInterstitialLoaded(std::shared_ptr<platform::ads::InterstitialAd> ad,
                            std::optional<platform::ads::AdError> error);
  void OnRewardedLoaded(std::shared_ptr<platform::ads::RewardedAd> ad, std::optional<platform::ads::AdError> error);
  void OnAppOpenLoaded(std::shared_ptr<platform::ads::AppOpenAd> ad, std::optional<platform::ads::AdError> error);
  void RegisterAppOpenEventHandlers(platform::ads::AppOpenAd& ad);

  platform::ads::PrimaryAdNetwork& Primary() const;
  platform::ads::SecondaryAdNetwork& Secondary() const;
  platform::ads::AdRequest KeywordRequest() const;
  std::shared_ptr<SecondaryListener> Listener();

  std::string request_keyword_;
  std::shared_ptr<SecondaryListener> listener_;
  int app_state_handler_ = 0;  // 0: not added
};

}  // namespace game
