#include "game/ads/stop_loading_ads.h"

#include "game/ads/ad_manager.h"
#include "game/ads/interstitial_rotation.h"

namespace game {

void StopLoadingAds::OnEnable() { StartSequence(BannersAndInterstitial()); }

platform::Sequence StopLoadingAds::BannersAndInterstitial() {
  ADManager::Instance().ShowBannerBottomLeftLarge();
  ADManager::Instance().ShowBannerBottomRightLarge();
  co_await platform::Wait(2.0f);
  ApplyInterstitialRotation(ADManager::Instance());
  co_await platform::Wait(3.0f);
  ADManager::Instance().HideBannerTopLeftSmall();
  ADManager::Instance().HideBannerTopRightSmall();
  ADManager::Instance().HideBannerBottomLeftLarge();
  ADManager::Instance().HideBannerBottomRightLarge();
}

FARM_REGISTER_TYPE(StopLoadingAds);

}  // namespace game
