#pragma once
// Every identifier the ad code hands to the ad networks, with its default,
// in one place. A run's settings file overrides any of them:
//
//   ads.secondary.game_id                 secondary network: game identifier
//   ads.secondary.banner_placement        secondary network: banner placement
//   ads.secondary.interstitial_placement  secondary network: interstitial placement
//   ads.secondary.rewarded_placement      secondary network: rewarded video placement
//   ads.secondary.test_mode               secondary network: test mode (ADManager.TestADS), false
//   ads.primary.banner_<slot>_id          primary network: the nine banner units, slot one of
//                                         smart_top, bottom_left_small, bottom_right_small,
//                                         top_left_small, top_right_small, bottom_right_large,
//                                         bottom_left_large, top_left_large, top_right_large
//   ads.primary.app_open_id               primary network: app-open unit
//   ads.primary.interstitial_id           primary network: interstitial unit
//   ads.primary.rewarded_id               primary network: rewarded unit
//   ads.primary.request_keyword           the keyword of every interstitial and rewarded request
//   ads.consent.test_device_id            hashed id of the device the consent debug settings apply to
//
// The primary units default to the network's published test units, which
// always answer and never pay; production values come from the ad accounts.
// The secondary identifiers have no real defaults; the ones here only name
// the simulated network's sample game and placements.

#include <span>
#include <string>
#include <vector>

namespace platform {
class Settings;
}

namespace game {

class ADManager;

// One of the primary network's twelve ad units, each listed once: the
// ADManager field that holds it (a scene may set it by that name), the
// settings key that overrides its default, and that default. The service
// takes its defaults and declares its scene fields from this list.
struct AdUnitSetting {
  const char* field;
  std::string ADManager::*member;
  const char* key;
  const char* fallback;
};
std::span<const AdUnitSetting> AdUnitSettings();

struct AdIdentifiers {
  std::string gameID;
  std::string bannerPlacement;
  std::string interstitialPlacement;
  std::string rewardedVideoPlacement;
  bool testMode = false;

  // The primary network's units, one for each of AdUnitSettings(), in its order.
  std::vector<std::string> units;

  std::string requestKeyword;
  std::string consentTestDeviceId;
};

// The defaults above, overridden by whatever `settings` holds.
AdIdentifiers ReadAdIdentifiers(const platform::Settings& settings);
// The current engine's settings, or the bare defaults when no engine runs.
AdIdentifiers CurrentAdIdentifiers();

}  // namespace game
