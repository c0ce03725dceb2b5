#pragma once
// `play --screenshot PATH --at SECONDS`: a PNG of the window at each moment
// of game time asked for, taken from the first frame drawn at or after it.
// Fast-forward draws those frames whatever else it skips.

#include <vector>

#include "app/window/play_options.h"
#include "app/window/run_mode.h"

namespace farmapp::window {

class ScreenshotMode : public RunMode {
 public:
  explicit ScreenshotMode(std::vector<Screenshot> screenshots);

  // Each game takes its pictures afresh (a replay that jumps back shows
  // those moments again); a picture that could not be written fails the run.
  void StartGame(platform::Engine&) override;
  bool PictureDue(double game_time) const override;
  void Drawn(double game_time, int width, int height) override;
  int Finish(int code) override;

 private:
  std::vector<Screenshot> screenshots_;
  std::vector<bool> taken_;
  int code_ = 0;
};

}  // namespace farmapp::window
