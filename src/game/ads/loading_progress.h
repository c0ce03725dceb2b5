#pragma once
// The progress bar of a loading screen: filled by the screen's own wait, so
// a player sees the screen move on towards the next scene.

#include "platform/engine.h"
#include "platform/ui/ui_elements.h"

namespace game {

class LoadingProgress : public platform::Component {
 public:
  platform::Ref<platform::Slider> bar;

  static void Describe(platform::Fields<LoadingProgress>& f);

 private:
  void Update() override;
};

}  // namespace game
