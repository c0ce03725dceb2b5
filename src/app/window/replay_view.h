#pragma once
// Watching a recorded run in the window (`farmgame play --replay PATH`):
// the level watch the headless run keeps, the end the headless replay comes
// to, the same closing line and summary, and the watcher's keys:
//   Space      pause, or go on
//   . or Right one frame on (and pause)
//   F          fast-forward: x1, x4, x16, then x1 again
// and a timeline at the bottom: the recording's length, each level of the
// run from its first frame to its outcome (green complete, red failed),
// learnt by playing the recording once headless before the window opens.
// A click on it jumps there: the game starts again from a fresh engine and
// is stepped to that frame at full speed without drawing.
// The keys are the window's own, not the game's: a replay's only player is
// its recording.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/tools/level_watch.h"
#include "app/window/run_mode.h"
#include "app/window/run_tally.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

struct PlayOptions;

// A moment of the recorded run the timeline marks.
struct TimelineMark {
  int64_t frame = 0;  // the run's frame, counted from 1
  int level = 0;
  LevelOutcome outcome = LevelOutcome::None;  // None: the level's first frame
};

// The timeline's colour of an outcome (None: a level still running), in
// 0..255 sRGB: blue for completed and orange for failed, which stay apart
// for red-green colour-blind players; the marks carry a tick or a cross too.
glm::vec3 OutcomeColour(LevelOutcome outcome);

// Plays the recording once headless, as the window will, and returns where
// its levels begin and their outcomes come, and its length in frames.
// Progress goes to a store of its own: the player's is not touched.
std::vector<TimelineMark> LearnTimeline(const PlayOptions& options, int64_t& length);

class ReplayView : public RunMode {
 public:
  // `summary_json` (may be empty) gets the run's summary at its end.
  ReplayView(std::string summary_json, std::ostream& out);
  ReplayView(const ReplayView&) = delete;
  ReplayView& operator=(const ReplayView&) = delete;

  // Plays the recording headless, for the timeline. Call before the window runs.
  void LearnTimeline(const PlayOptions& options);

  // A run mode: the tally of every game, the timeline over the game, the
  // watcher's keys, the end where the headless replay ends.
  void StartGame(platform::Engine& engine) override { tally_.StartGame(engine); }
  // A replay's only player is its recording: no window event reaches the game.
  bool TakeEvent(const SDL_Event& event) override;
  int FramesThisTurn(int) override { return FramesThisTurn(); }
  bool RestartWanted() override;
  bool AfterFrame(platform::Engine& engine) override;
  void Paint(float width, float height) override { PaintTimeline(width, height); }
  float BottomTaken() const override { return TimelineHeight(); }
  void EndGame(platform::Engine& engine) override { tally_.EndGame(engine); }
  // After the window has closed: the closing line and the summary. Returns
  // the run's exit code, made worse when the summary cannot be written.
  int Finish(int code) override;

  // The watcher's controls, one turn of the window's loop at a time.
  bool HandleEvent(const SDL_Event& event);
  int FramesThisTurn();
  // The frame a click at `share` of the timeline's width jumps to.
  int64_t FrameAt(float share) const;
  void JumpTo(int64_t frame);
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

 private:
  void SayWhereAJumpLanded();
  bool ReplayOver(platform::Engine& engine) const;
  void PaintTimeline(float width, float height);
  // The timeline's strip, which grows with the text size.
  static float TimelineHeight();

  std::ostream& out_;
  RunTally tally_;
  std::vector<TimelineMark> marks_;
  int64_t length_ = 0;
  int64_t jump_to_ = -1;  // the frame a jump is on its way to
  bool restart_ = false;
  bool paused_ = false;
  bool step_one_ = false;
  int speed_ = 1;
};

}  // namespace farmapp::window
