/*
 * Builds the menu's set of four web addresses by looking up one settings key for each, with a
 * constant as fallback. Nothing is cached, so every call reads the settings again.
 */
#include "game/menu/menu_settings.h"

#include "platform/engine.h"
#include "platform/settings/settings.h"

namespace game {

namespace {

// Keep these http or https: the opener the menu uses refuses other schemes.
constexpr const char* kDefaultRateUrl = "https://store.example.com/apps/farmgame";
constexpr const char* kDefaultPrivacyUrl = "https://farmgame.example.com/privacy";
constexpr const char* kDefaultZanboUrl = "https://store.example.com/apps/zanbo";
constexpr const char* kDefaultQuilletUrl = "https://store.example.com/apps/quillet";

}  // namespace

// Takes the settings as an argument, so this part works without a current engine.
MenuWebAddresses ReadMenuWebAddresses(const platform::Settings& s) {
  MenuWebAddresses urls;
  urls.rate = s.GetString(kRateUrlSetting, kDefaultRateUrl);
  urls.privacy = s.GetString(kPrivacyUrlSetting, kDefaultPrivacyUrl);
  urls.zanbo = s.GetString(kZanboUrlSetting, kDefaultZanboUrl);
  urls.quillet = s.GetString(kQuilletUrlSetting, kDefaultQuilletUrl);
  return urls;
}

MenuWebAddresses CurrentMenuWebAddresses() {
  return ReadMenuWebAddresses(platform::Engine::Current().Service<platform::Settings>());
}

}  // namespace game
