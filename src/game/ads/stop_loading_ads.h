#pragma once
// The ad moment at the end of a loading screen: the two bottom large banners,
// one turn of the interstitial rotation, then every banner the loading
// screens show is hidden. It loads nothing and keeps the time scale as it is.
//
// Banners it showed stay when its object is only switched off before the
// last step, until another moment hides them. When its scene goes before
// the last step, the banners go with it: they would otherwise lie over the
// next scene's controls for as long as nothing hides them.

#include "platform/engine.h"

namespace game {

class StopLoadingAds : public platform::Component {
 public:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  platform::Sequence BannersAndInterstitial();
  void HideItsBanners();
  bool banners_up_ = false;  // shown by the sequence and not hidden by it yet
};

}  // namespace game
