/*
 * Ends the run when the game's pilot gives up, and turns that into a failing exit code.
 */
#include "app/window/autopilot_mode.h"

#include <iostream>

#include "app/cli/exit_codes.h"

namespace farmapp::window {

void AutopilotMode::StartGame(platform::Engine& engine) { pilot_ = std::make_unique<Autopilot>(engine, plan_); }

bool AutopilotMode::AfterFrame(platform::Engine&) {
  if (!pilot_ || !pilot_->gave_up()) return true;
  // Kept here because EndGame destroys the pilot, while Finish still needs the reason.
  gave_up_ = pilot_->gave_up_reason();
  return false;
}

int AutopilotMode::Finish(int code) {
  if (gave_up_.empty()) return code;
  std::cerr << "play: " << gave_up_ << "\n";
  return code == kExitOk ? kExitFailure : code;
}

}  // namespace farmapp::window
