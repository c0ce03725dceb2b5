#pragma once
// The ad screen answered as the headless run's player answers it: a press on
// the close control once it works, "Consent" on the form, before every
// frame. For a replay or a recorded run (the ad screen is not in a
// recording, so a replay answers the ads itself) and for the autopilot.

#include "app/window/run_mode.h"

namespace farmapp::window {

class AdAnswerMode : public RunMode {
 public:
  void BeforeFrame(platform::Engine& engine) override;
};

}  // namespace farmapp::window
