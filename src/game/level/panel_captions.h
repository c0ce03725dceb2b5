#pragma once
// Lines that tell the player what a panel is about. The flicker panel is
// plain black while the game moves things behind it; its caption says what
// is happening. The failed panel says why the level failed when the
// countdown ran out. Both read the game's state when their panel opens.

#include <array>
#include <string>

#include "platform/core/shown_text.h"
#include "platform/engine.h"
#include "platform/ui/ui_elements.h"

namespace game {

class FlickerCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> caption;

  // What the flicker panel hides at this moment of the level: one of these.
  static constexpr const char* kGettingIn = platform::N_("Getting into the tractor\u2026");
  static constexpr const char* kInspection = platform::N_("Inspection\u2026");
  static constexpr const char* kLoadingTool = platform::N_("Loading the tool\u2026");
  static constexpr std::array<const char*, 3> kCaptions = {kGettingIn, kInspection, kLoadingTool};
  static std::string WhatIsHappening();
  void OnEnable() override;
  static void Describe(platform::Fields<FlickerCaption>& f);
};

class FailedCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> caption;

  // Why the level failed: one of these.
  static constexpr const char* kTimeUp = platform::N_("Time's up");
  static constexpr const char* kIntoWater = platform::N_("Into the water");
  static constexpr std::array<const char*, 2> kCaptions = {kTimeUp, kIntoWater};

  void OnEnable() override;
  static void Describe(platform::Fields<FailedCaption>& f);
};

}  // namespace game
