#pragma once
// The loading screen that leads to scene index 1: it offers the app-open ad
// shortly after it opens, then loads whether or not one was shown.

#include "platform/engine.h"

namespace game {

class LoadingAdsScript1 : public platform::Component {
 public:
  void OnEnable() override;

 private:
  platform::Sequence AppOpenAdThenLoad();
};

}  // namespace game
