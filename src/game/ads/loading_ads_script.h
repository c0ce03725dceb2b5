#pragma once
// The loading screen that leads to scene index 2: it shows the two top small
// banners for four seconds, then loads.

#include "platform/engine.h"

namespace game {

class LoadingAdsScript : public platform::Component {
 public:
  void OnEnable() override;

 private:
  platform::Sequence BannersThenLoad();
};

}  // namespace game
