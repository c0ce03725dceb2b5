#pragma once
// Watching a recorded run in the window (`farmgame play --replay PATH`):
// the level watch the headless run keeps, the end the headless replay comes
// to, the same closing line and summary, and the watcher's keys:
//   Space      pause, or go on
//   . or Right one frame on (and pause)
//   F          fast-forward: x1, x4, x16, then x1 again
// The keys are the window's own, not the game's: a replay's only player is
// its recording.

#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "app/level_watch.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class WindowRunner;

class ReplayView {
 public:
  // `summary_json` (may be empty) gets the run's summary at its end.
  ReplayView(std::string summary_json, std::ostream& out);
  ~ReplayView();
  ReplayView(const ReplayView&) = delete;
  ReplayView& operator=(const ReplayView&) = delete;

  // Hooks the view into the window's frame loop. Call before the runner runs.
  void Attach(WindowRunner& runner);
  // After the window has closed: the closing line and the summary. Returns
  // the run's exit code, made worse when the summary cannot be written.
  int Finish(int code);

  // The watcher's controls, one turn of the window's loop at a time.
  bool HandleEvent(const SDL_Event& event);
  int FramesThisTurn();
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

 private:
  void AfterFrame(platform::Engine& engine);
  bool ReplayOver(platform::Engine& engine) const;

  std::string summary_json_;
  std::ostream& out_;
  LevelWatch watch_;
  int listener_ = 0;
  int64_t errors_ = 0;
  int64_t warnings_ = 0;
  int64_t frames_ = 0;
  double game_seconds_ = 0.0;
  std::string last_scene_;
  double wall_start_ = 0.0;
  bool paused_ = false;
  bool step_one_ = false;
  int speed_ = 1;
};

}  // namespace farmapp::window
