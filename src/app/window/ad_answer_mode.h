#pragma once
// The ad screen answered as the headless run's player answers it: a press on
// the close control once it works, "Consent" on the form, before every
// frame. For the autopilot, a run recorded in its place, and the replay of
// a recording that does not hold a person's answers (one made headless, or
// before recordings kept them).

#include "app/window/run_mode.h"

namespace farmapp::window {

class AdAnswerMode : public RunMode {
 public:
  void BeforeFrame(platform::Engine& engine) override;
};

}  // namespace farmapp::window
