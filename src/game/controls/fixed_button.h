#pragma once
// A screen button that only keeps whether it is held down.

#include "platform/engine.h"

namespace game {

class FixedButton : public platform::Component {
 public:
  bool Pressed = false;

  void OnPointerDown(const platform::PointerEvent&) override { Pressed = true; }
  void OnPointerUp(const platform::PointerEvent&) override { Pressed = false; }
  static void Describe(platform::Fields<FixedButton>& f);
};

}  // namespace game
