#include "game/ads/stop_loading_ads.h"

#include "game/ads/ad_manager.h"
#include "game/ads/interstitial_rotation.h"

namespace game {

void StopLoadingAds::OnEnable() { StartSequence(BannersAndInterstitial()); }

platform::Sequence StopLoadingAds::BannersAndInterstitial() {
  ADManager::Instance().ShowBannerBottomLeftLarge();
  ADManager::Instance().ShowBannerBottomRightLarge();
  banners_up_ = true;
  co_await platform::Wait(2.0f);
  ApplyInterstitialRotation(ADManager::Instance());
  co_await platform::Wait(3.0f);
  HideItsBanners();
}

void StopLoadingAds::HideItsBanners() {
  banners_up_ = false;
  ADManager::Instance().HideBannerTopLeftSmall();
  ADManager::Instance().HideBannerTopRightSmall();
  ADManager::Instance().HideBannerBottomLeftLarge();
  ADManager::Instance().HideBannerBottomRightLarge();
}

void StopLoadingAds::OnDestroy() {
  // When the whole game shuts down the service may have gone first; its
  // banners then go with it.
  if (banners_up_ && ADManager::_instance) HideItsBanners();
}

FARM_REGISTER_TYPE(StopLoadingAds);

}  // namespace game
