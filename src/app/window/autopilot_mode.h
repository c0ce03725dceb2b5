#pragma once
// `play --autopilot`: the autopilot plays the levels asked for through the
// on-screen controls, a fresh pilot for every game. A level it cannot start
// (locked in the menu) ends the run and fails it, as `run` does.

#include <memory>
#include <string>

#include "app/tools/autopilot/autopilot.h"
#include "app/window/run_mode.h"

namespace farmapp::window {

class AutopilotMode : public RunMode {
 public:
  explicit AutopilotMode(AutopilotPlan plan) : plan_(std::move(plan)) {}

  void StartGame(platform::Engine& engine) override;
  bool AfterFrame(platform::Engine& engine) override;
  // The pilot leaves the engine's systems before the engine goes.
  void EndGame(platform::Engine&) override { pilot_.reset(); }
  int Finish(int code) override;

 private:
  AutopilotPlan plan_;
  std::unique_ptr<Autopilot> pilot_;
  std::string gave_up_;
};

}  // namespace farmapp::window
