#include "game/ads/loading_ads_script.h"

#include "game/ads/ad_manager.h"

namespace game {

namespace {
constexpr int kNextScene = 2;
}

void LoadingAdsScript::OnEnable() {
  // A loading screen opened from the paused game must not crawl.
  platform::Time::SetTimeScale(1.0f);
  StartSequence(BannersThenLoad());
}

platform::Sequence LoadingAdsScript::BannersThenLoad() {
  co_await platform::Wait(2.0f);
  ADManager::Instance().ShowBannerTopLeftSmall();
  ADManager::Instance().ShowBannerTopRightSmall();
  co_await platform::Wait(4.0f);
  ADManager::Instance().HideBannerTopLeftSmall();
  ADManager::Instance().HideBannerTopRightSmall();
  co_await platform::Wait(1.0f);
  platform::LoadScene(kNextScene);
}

FARM_REGISTER_TYPE(LoadingAdsScript);

}  // namespace game
