#pragma once
// The ad moment at the end of a loading screen: the two bottom large banners,
// one turn of the interstitial rotation, then every banner the loading
// screens show is hidden. It loads nothing and keeps the time scale as it is.

#include "platform/engine.h"

namespace game {

class StopLoadingAds : public platform::Component {
 public:
  void OnEnable() override;

 private:
  platform::Sequence BannersAndInterstitial();
};

}  // namespace game
