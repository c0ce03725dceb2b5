#pragma once
// The web addresses the menu hands to the platform's opener, with their
// defaults, in one place. A run's settings file overrides any of them:
//
//   menu.rate_url      "Rate": this game's own store page
//   menu.privacy_url   "Privacy": the privacy policy
//   menu.zanbo_url     "Zanbo": the store page of a sibling title
//   menu.quillet_url   "Quillet": the store page of a second sibling title
//
// The defaults are placeholders on a reserved domain; the published build
// sets the real pages in its settings file.

#include <string>

namespace platform {
class Settings;
}

namespace game {

struct MenuWebAddresses {
  std::string rate;
  std::string privacy;
  std::string zanbo;
  std::string quillet;
};

inline constexpr const char* kRateUrlSetting = "menu.rate_url";
inline constexpr const char* kPrivacyUrlSetting = "menu.privacy_url";
inline constexpr const char* kZanboUrlSetting = "menu.zanbo_url";
inline constexpr const char* kQuilletUrlSetting = "menu.quillet_url";

// The defaults, overridden by whatever `settings` holds.
MenuWebAddresses ReadMenuWebAddresses(const platform::Settings& settings);
// The current engine's settings.
MenuWebAddresses CurrentMenuWebAddresses();

}  // namespace game
