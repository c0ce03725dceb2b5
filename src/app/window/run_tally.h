#pragma once
// What a run in the window comes to, counted as the headless runner counts
// it: the level watch's lines and results, the frames stepped, the game
// time, the errors and warnings logged (through the scenes' teardown), and
// at the end the closing line and `run`'s summary. Kept for a watched replay
// and for a recorded run, so either can be set beside the headless replay.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "app/tools/level_watch.h"
#include "app/tools/run_summary.h"
#include "app/window/run_mode.h"
#include "app/window/way_overlay.h"

namespace farmapp::window {

// A run mode of its own for a recorded run (`play --record`); a watched
// replay keeps one inside its view.
class RunTally : public RunMode {
 public:
  // `summary_json` (may be empty) gets the run's summary at its end.
  RunTally(std::string summary_json, std::ostream& out);
  ~RunTally() override;
  RunTally(const RunTally&) = delete;
  RunTally& operator=(const RunTally&) = delete;

  // Counts every game of the window (each after a jump starts from nothing).
  void StartGame(platform::Engine&) override { StartOver(); }
  bool AfterFrame(platform::Engine& engine) override;
  void EndGame(platform::Engine& engine) override;
  // After the window has closed: the closing line and the summary. Returns
  // the run's exit code, made worse when the summary cannot be written.
  int Finish(int code) override;

  int64_t frames() const { return totals_.frames; }
  double game_seconds() const { return totals_.game_seconds; }
  const LevelWatch& watch() const { return *watch_; }

 private:
  void StartOver();
  // The share of the level counted so far, kept with its result.
  void CloseGoalCount();

  std::string summary_json_;
  std::ostream& out_;
  std::unique_ptr<LevelWatch> watch_;
  int listener_ = 0;
  // Frames, game time, errors and warnings as they are counted; the levels,
  // the exit code and the wall time are filled in at the end.
  RunSummary totals_;
  std::string scene_;       // the scene in play after the last frame
  std::string last_scene_;  // the scene at the engine's end
  double wall_start_ = 0.0;
  GoalShownCount goal_shown_;
  size_t counted_levels_ = 0;  // the level watch's results so far
  std::vector<std::optional<double>> goal_shares_;
};

}  // namespace farmapp::window
