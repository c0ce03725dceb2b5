/*
 * Runs one timed sequence, started on enable, that shows two banners, hides them and loads the
 * next scene. Meanwhile progress() measures the time since OnEnable against the sum of the same
 * wait constants, so changing a wait keeps the bar in step.
 */
#include "game/ads/loading_ads_script.h"

#include <algorithm>

#include "game/ads/ad_manager.h"

namespace game {

namespace {
constexpr int kNextScene = 2;
constexpr float kBeforeBanners = 2.0f, kBannersShown = 4.0f, kAfterBanners = 1.0f;
// 2 + 4 + 1 = 7 seconds, so 3.5 seconds after opening progress() gives 0.5.
constexpr float kSeconds = kBeforeBanners + kBannersShown + kAfterBanners;
}  // namespace

float LoadingAdsScript::progress() const {
  return std::clamp(static_cast<float>(platform::Time::time() - opened_at_) / kSeconds, 0.0f, 1.0f);
}

void LoadingAdsScript::OnEnable() {
  opened_at_ = platform::Time::time();
  // A loading screen opened from the paused game must not crawl.
  platform::Time::SetTimeScale(1.0f);
  StartSequence(BannersThenLoad());
}

platform::Sequence LoadingAdsScript::BannersThenLoad() {
  co_await platform::Wait(kBeforeBanners);
  ADManager::Instance().ShowBannerTopLeftSmall();
  ADManager::Instance().ShowBannerTopRightSmall();
  co_await platform::Wait(kBannersShown);
  ADManager::Instance().HideBannerTopLeftSmall();
  ADManager::Instance().HideBannerTopRightSmall();
  co_await platform::Wait(kAfterBanners);
  platform::LoadScene(kNextScene);
}

FARM_REGISTER_TYPE(LoadingAdsScript);

}  // namespace game
