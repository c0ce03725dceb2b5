/*
 * Waits, offers the app-open ad, waits again and loads the next scene, while progress() compares
 * the time since OnEnable with the sum of both waits.
 */
#include "game/ads/loading_ads_script1.h"

#include <algorithm>

#include "game/ads/ad_manager.h"

namespace game {

namespace {
constexpr int kNextScene = 1;
constexpr float kBeforeAd = 0.8f, kAfterAd = 3.0f;
constexpr float kSeconds = kBeforeAd + kAfterAd;
}  // namespace

float LoadingAdsScript1::progress() const {
  return std::clamp(static_cast<float>(platform::Time::time() - opened_at_) / kSeconds, 0.0f, 1.0f);
}

void LoadingAdsScript1::OnEnable() {
  opened_at_ = platform::Time::time();
  // The waits count scaled time: with a scale left at 0 the sequence would never reach the load.
  platform::Time::SetTimeScale(1.0f);
  StartSequence(AppOpenAdThenLoad());
}

platform::Sequence LoadingAdsScript1::AppOpenAdThenLoad() {
  co_await platform::Wait(kBeforeAd);
  // Shows only a held, still showable app-open ad.
  ADManager::Instance().ShowAppOpenAd();
  co_await platform::Wait(kAfterAd);
  platform::LoadScene(kNextScene);
}

FARM_REGISTER_TYPE(LoadingAdsScript1);

}  // namespace game
