#include "game/ads/loading_ads_script1.h"

#include "game/ads/ad_manager.h"

namespace game {

namespace {
constexpr int kNextScene = 1;
}

void LoadingAdsScript1::OnEnable() {
  platform::Time::SetTimeScale(1.0f);
  StartSequence(AppOpenAdThenLoad());
}

platform::Sequence LoadingAdsScript1::AppOpenAdThenLoad() {
  co_await platform::Wait(0.8f);
  // Shows only a held, still showable app-open ad.
  ADManager::Instance().ShowAppOpenAd();
  co_await platform::Wait(3.0f);
  platform::LoadScene(kNextScene);
}

FARM_REGISTER_TYPE(LoadingAdsScript1);

}  // namespace game
