#pragma once
// The loading screen that leads to scene index 2: it shows the two top small
// banners for four seconds, then loads.

#include "platform/engine.h"

namespace game {

class LoadingAdsScript : public platform::Component {
 public:
  void OnEnable() override;
  // How far the screen's wait has come, 0 when it opens to 1 when it loads
  // the next scene, in scaled game time as its waits count.
  float progress() const;

 private:
  double opened_at_ = 0.0;
  platform::Sequence BannersThenLoad();
};

}  // namespace game
