#pragma once
// The interstitial rotation: the ad moments that show an interstitial take
// turns between the two networks, and the turn survives restarts in "CO".

namespace game {

class ADManager;

// "CO" 0: the primary network's interstitial, then 1. "CO" 1: the secondary
// network's, then 0. Any other value shows nothing and stays. The turn passes
// whatever the show call did (not ready, or suppressed by "RemoveAD").
void ApplyInterstitialRotation(ADManager& ads);

}  // namespace game
