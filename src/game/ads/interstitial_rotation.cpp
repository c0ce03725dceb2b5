/*
 * Reads the stored turn, requests that network's interstitial from the ad manager, then stores the
 * other value, so successive calls go 0, 1, 0.
 */
#include "game/ads/interstitial_rotation.h"

#include "game/ads/ad_manager.h"
#include "game/shared/saved_keys.h"
#include "platform/store/key_value_store.h"

namespace game {

void ApplyInterstitialRotation(ADManager& ads) {
  const int turn = platform::store::GetInt(keys::kCO);
  if (turn == 0) {
    ads.ShowPlazaInterstitial();
    platform::store::SetInt(keys::kCO, 1);
  } else if (turn == 1) {
    ads.ShowOrbitInterstitial();
    platform::store::SetInt(keys::kCO, 0);
  }
}

}  // namespace game
