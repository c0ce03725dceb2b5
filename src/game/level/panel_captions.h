#pragma once
// Lines that tell the player what a panel is about. The flicker panel is
// plain black while the game moves things behind it; its caption says what
// is happening. The failed panel says why the level failed when the
// countdown ran out. Both read the game's state when their panel opens.

#include <string>

#include "platform/engine.h"
#include "platform/ui/ui_elements.h"

namespace game {

class FlickerCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> caption;

  // What the flicker panel hides at this moment of the level.
  static std::string WhatIsHappening();
  void OnEnable() override;
  static void Describe(platform::Fields<FlickerCaption>& f);
};

class FailedCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> caption;

  void OnEnable() override;
  static void Describe(platform::Fields<FailedCaption>& f);
};

}  // namespace game
