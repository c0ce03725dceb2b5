#pragma once
// The loading screen that leads to scene index 1: it offers the app-open ad
// shortly after it opens, then loads whether or not one was shown.

#include "platform/engine.h"

namespace game {

class LoadingAdsScript1 : public platform::Component {
 public:
  void OnEnable() override;
  // How far the screen's wait has come, 0 when it opens to 1 when it loads
  // the next scene, in scaled game time as its waits count.
  float progress() const;

 private:
  double opened_at_ = 0.0;
  platform::Sequence AppOpenAdThenLoad();
};

}  // namespace game
