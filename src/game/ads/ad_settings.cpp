/*
 * Supplies the ad identifiers for a run, each read from the settings with a built-in fallback. One
 * table ties a scene field name, an ADManager member, a settings key and a fallback together;
 * ReadAdIdentifiers walks it to fill the units list, and ADManager walks it again to store that
 * list and describe its fields. The table's order is therefore the link between the two sides.
 * CurrentAdIdentifiers chooses which settings to read.
 */
#include "game/ads/ad_settings.h"

#include "game/ads/ad_manager.h"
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

// In the order of the service's scene fields.
const AdUnitSetting kAdUnits[] = {
    {"bannerSmartID", &ADManager::bannerSmartID, "ads.primary.banner_smart_top_id", kTestBannerUnit},
    {"bannerBottomLeftSmallAU", &ADManager::bannerBottomLeftSmallAU, "ads.primary.banner_bottom_left_small_id",
     kTestBannerUnit},
    {"bannerBottomRightSmallAU", &ADManager::bannerBottomRightSmallAU, "ads.primary.banner_bottom_right_small_id",
     kTestBannerUnit},
    {"bannerTopLeftSmallAU", &ADManager::bannerTopLeftSmallAU, "ads.primary.banner_top_left_small_id", kTestBannerUnit},
    {"bannerTopRightSmallAU", &ADManager::bannerTopRightSmallAU, "ads.primary.banner_top_right_small_id",
     kTestBannerUnit},
    {"bannerBottomRightLargeAU", &ADManager::bannerBottomRightLargeAU, "ads.primary.banner_bottom_right_large_id",
     kTestBannerUnit},
    {"bannerBottomLeftLargeAU", &ADManager::bannerBottomLeftLargeAU, "ads.primary.banner_bottom_left_large_id",
     kTestBannerUnit},
    {"bannerTopLeftLargeAU", &ADManager::bannerTopLeftLargeAU, "ads.primary.banner_top_left_large_id", kTestBannerUnit},
    {"bannerTopRightLargeAU", &ADManager::bannerTopRightLargeAU, "ads.primary.banner_top_right_large_id",
     kTestBannerUnit},
    {"openAdID", &ADManager::openAdID, "ads.primary.app_open_id", kTestAppOpenUnit},
    {"interstitialID", &ADManager::interstitialID, "ads.primary.interstitial_id", kTestInterstitialUnit},
    {"rewardedVideoID", &ADManager::rewardedVideoID, "ads.primary.rewarded_id", kTestRewardedUnit},
};

}  // namespace

// The span views a static table, so callers may keep it for the whole run.
std::span<const AdUnitSetting> AdUnitSettings() { return kAdUnits; }

AdIdentifiers ReadAdIdentifiers(const platform::Settings& s) {
  AdIdentifiers ids;
  ids.gameID = s.GetString("ads.secondary.game_id", kSampleGameId);
  ids.bannerPlacement = s.GetString("ads.secondary.banner_placement", kSampleBannerPlacement);
  ids.interstitialPlacement = s.GetString("ads.secondary.interstitial_placement", kSampleInterstitialPlacement);
  ids.rewardedVideoPlacement = s.GetString("ads.secondary.rewarded_placement", kSampleRewardedPlacement);
  // Test mode is off unless the settings turn it on; this does not depend on whether the sample
  // ids are in use.
  ids.testMode = s.GetBool("ads.secondary.test_mode", false);

  // Values carry no key, only their position: with twelve rows, units[0] is the smart banner,
  // units[9] app-open, units[10] interstitial and units[11] rewarded. Skipping a row here would
  // shift the later ids into the wrong members.
  for (const AdUnitSetting& unit : AdUnitSettings()) ids.units.push_back(s.GetString(unit.key, unit.fallback));

  ids.requestKeyword = s.GetString("ads.primary.request_keyword", kRequestKeyword);
  // ADManager's constructor does not copy this value.
  ids.consentTestDeviceId = s.GetString("ads.consent.test_device_id", kConsentTestDevice);
  return ids;
}

AdIdentifiers CurrentAdIdentifiers() {
  platform::Engine* engine = platform::Engine::CurrentOrNull();
  // Without an engine there are no run settings, so a default-constructed Settings stands in. This
  // lets an ADManager be constructed before an engine exists.
  if (!engine) return ReadAdIdentifiers(platform::Settings());
  return ReadAdIdentifiers(engine->Service<platform::Settings>());
}

}  // namespace game
