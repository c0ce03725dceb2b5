#include "game/ads/panel_ads.h"

#include "game/ads/ad_manager.h"
#include "game/ads/interstitial_rotation.h"

namespace game {

void PanelAds::OnEnable() {
  ADManager::Instance().ShowBannerTopLeftSmall();
  ADManager::Instance().ShowBannerTopRightSmall();
  ApplyInterstitialRotation(ADManager::Instance());
}

void PanelAds::OnDisable() {
  // A full-screen ad already on screen stays; only the banners go.
  ADManager::Instance().HideBannerTopLeftSmall();
  ADManager::Instance().HideBannerTopRightSmall();
}

FARM_REGISTER_TYPE(GamePlayAds);
FARM_REGISTER_TYPE(LevelPauseAds);
FARM_REGISTER_TYPE(MainMenuAds);

}  // namespace game
