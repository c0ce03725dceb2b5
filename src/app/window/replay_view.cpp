#include "app/window/replay_view.h"

#include <chrono>
#include <cstdio>

#include "app/exit_codes.h"
#include "app/run_summary.h"
#include "app/window/window_runner.h"
#include "platform/engine.h"
#include "platform/ui/input_script.h"

namespace farmapp::window {

namespace {

// A replay the headless runner plays ends at this much game time when no
// outcome ever shows; the window ends it at the same moment.
constexpr double kReplayTimeLimit = 1200.0;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ReplayView::ReplayView(std::string summary_json, std::ostream& out)
    : summary_json_(std::move(summary_json)), out_(out),
      watch_([this](const std::string& line) { out_ << "play: " << line << "\n" << std::flush; }, ""),
      wall_start_(WallSeconds()) {
  // Counted to the very end: what the scenes log as they are torn down belongs to the run too.
  listener_ = platform::Log::AddListener([this](const platform::LogLine& line) {
    if (line.level == platform::LogLevel::Error) ++errors_;
    if (line.level == platform::LogLevel::Warning) ++warnings_;
  });
}

ReplayView::~ReplayView() { platform::Log::RemoveListener(listener_); }

void ReplayView::Attach(WindowRunner& runner) {
  runner.after_frame.push_back([this](platform::Engine& engine) {
    AfterFrame(engine);
    return !ReplayOver(engine);
  });
  runner.before_engine_ends.push_back([this](platform::Engine& engine) {
    watch_.Finish(engine);
    last_scene_ = engine.ActiveScene().name();
  });
  runner.window_events.push_back([this](const SDL_Event& event) { return HandleEvent(event); });
  runner.frames_this_turn = [this](platform::Engine&) { return FramesThisTurn(); };
}

void ReplayView::AfterFrame(platform::Engine& engine) {
  ++frames_;
  game_seconds_ = engine.time().time;
  watch_.AfterFrame(engine);
}

// Where the headless replay stops: the recording played out and an outcome
// showing, or its time limit.
bool ReplayView::ReplayOver(platform::Engine& engine) const {
  const auto* script = engine.TryService<platform::InputScript>();
  if (script && script->finished() && watch_.outcome_showing()) return true;
  if (engine.time().time >= kReplayTimeLimit) {
    out_ << "play: the game time limit was reached\n";
    return true;
  }
  return false;
}

bool ReplayView::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_SPACE:
      if (!event.key.repeat) paused_ = !paused_;
      return true;
    case SDL_SCANCODE_PERIOD:
    case SDL_SCANCODE_RIGHT:
      // A held key steps on frame by frame.
      paused_ = true;
      step_one_ = true;
      return true;
    case SDL_SCANCODE_F:
      if (!event.key.repeat) speed_ = speed_ == 1 ? 4 : speed_ == 4 ? 16 : 1;
      return true;
    default: return false;
  }
}

int ReplayView::FramesThisTurn() {
  if (!paused_) return speed_;
  const int frames = step_one_ ? 1 : 0;
  step_one_ = false;
  return frames;
}

int ReplayView::Finish(int code) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", game_seconds_);
  if (frames_ == 0 && code != kExitOk) return code;  // it never started: the error says why
  out_ << "play: " << frames_ << " frames, " << seconds << " s of game time, scene \"" << last_scene_
       << "\"; errors logged: " << errors_ << ", warnings logged: " << warnings_ << "\n";
  if (summary_json_.empty()) return code;
  RunSummary summary;
  summary.levels = watch_.results();
  summary.game_seconds = game_seconds_;
  summary.frames = frames_;
  summary.errors = errors_;
  summary.warnings = warnings_;
  summary.exit_code = code;
  summary.wall_seconds = WallSeconds() - wall_start_;
  std::string error;
  if (!WriteSummaryJson(summary, summary_json_, &error)) {
    out_ << "play: " << error << "\n";
    return WorseExit(code, kExitOutputNotWritten);
  }
  return code;
}

}  // namespace farmapp::window
