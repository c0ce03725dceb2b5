/*
 * Builds the full set of ad identifiers by looking up one settings key per field, each with a
 * compiled-in fallback. CurrentAdIdentifiers only chooses which settings to read and hands them to
 * ReadAdIdentifiers, so running with or without an engine uses the same keys and defaults. Nothing
 * is cached here: each call reads again and returns a value of its own, so a result taken earlier
 * does not follow later settings changes.
 */
#include "game/ads/ad_settings.h"

#include "platform/engine.h"
#include "platform/settings/settings.h"

namespace game {

namespace {

// The primary network's published test units.
constexpr const char* kTestBannerUnit = "test-unit/banner";
constexpr const char* kTestAppOpenUnit = "test-unit/app-open";
constexpr const char* kTestInterstitialUnit = "test-unit/interstitial";
constexpr const char* kTestRewardedUnit = "test-unit/rewarded";

// The simulated secondary network's sample game and placements.
constexpr const char* kSampleGameId = "1000001";
constexpr const char* kSampleBannerPlacement = "banner_top";
constexpr const char* kSampleInterstitialPlacement = "interstitial_video";
constexpr const char* kSampleRewardedPlacement = "rewarded_video";

constexpr const char* kRequestKeyword = "farming";
// 32 upper-case hexadecimal characters, as the consent service hashes device ids.
constexpr const char* kConsentTestDevice = "5FAD52E42FF3BE93BCE9A795D381A2F1";

}  // namespace

// Fields are looked up independently, so a partial settings file works: with only
// ads.primary.interstitial_id set, interstitialID changes and the other fields keep their
// fallbacks. A string field added to the struct stays empty until it gets a line here.
AdIdentifiers ReadAdIdentifiers(const platform::Settings& s) {
  AdIdentifiers ids;
  ids.gameID = s.GetString("ads.secondary.game_id", kSampleGameId);
  ids.bannerPlacement = s.GetString("ads.secondary.banner_placement", kSampleBannerPlacement);
  ids.interstitialPlacement = s.GetString("ads.secondary.interstitial_placement", kSampleInterstitialPlacement);
  ids.rewardedVideoPlacement = s.GetString("ads.secondary.rewarded_placement", kSampleRewardedPlacement);
  ids.testMode = s.GetBool("ads.secondary.test_mode", false);

  // The nine banner slots share one fallback and differ only by key, so a misspelt key raises no
  // error here and leaves its slot on the test unit.
  ids.bannerSmartID = s.GetString("ads.primary.banner_smart_top_id", kTestBannerUnit);
  ids.bannerBottomLeftSmallAU = s.GetString("ads.primary.banner_bottom_left_small_id", kTestBannerUnit);
  ids.bannerBottomRightSmallAU = s.GetString("ads.primary.banner_bottom_right_small_id", kTestBannerUnit);
  ids.bannerTopLeftSmallAU = s.GetString("ads.primary.banner_top_left_small_id", kTestBannerUnit);
  ids.bannerTopRightSmallAU = s.GetString("ads.primary.banner_top_right_small_id", kTestBannerUnit);
  ids.bannerBottomRightLargeAU = s.GetString("ads.primary.banner_bottom_right_large_id", kTestBannerUnit);
  ids.bannerBottomLeftLargeAU = s.GetString("ads.primary.banner_bottom_left_large_id", kTestBannerUnit);
  ids.bannerTopLeftLargeAU = s.GetString("ads.primary.banner_top_left_large_id", kTestBannerUnit);
  ids.bannerTopRightLargeAU = s.GetString("ads.primary.banner_top_right_large_id", kTestBannerUnit);
  ids.openAdID = s.GetString("ads.primary.app_open_id", kTestAppOpenUnit);
  ids.interstitialID = s.GetString("ads.primary.interstitial_id", kTestInterstitialUnit);
  ids.rewardedVideoID = s.GetString("ads.primary.rewarded_id", kTestRewardedUnit);

  ids.requestKeyword = s.GetString("ads.primary.request_keyword", kRequestKeyword);
  // GDPRScript::Start passes this as the single entry of its test device list.
  ids.consentTestDeviceId = s.GetString("ads.consent.test_device_id", kConsentTestDevice);
  return ids;
}

AdIdentifiers CurrentAdIdentifiers() {
  platform::Engine* engine = platform::Engine::CurrentOrNull();
  // The temporary Settings holds no overrides, so every lookup yields its fallback; the returned
  // strings are copies and outlive it.
  if (!engine) return ReadAdIdentifiers(platform::Settings());
  return ReadAdIdentifiers(engine->Service<platform::Settings>());
}

}  // namespace game
