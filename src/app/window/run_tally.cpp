#include "app/window/run_tally.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/cli/exit_codes.h"
#include "platform/engine.h"

namespace farmapp::window {

namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RunTally::RunTally(std::string summary_json, std::ostream& out)
    : summary_json_(std::move(summary_json)), out_(out), wall_start_(WallSeconds()) {
  // Counted to the very end: what the scenes log as they are torn down belongs to the run too.
  listener_ = platform::Log::AddListener([this](const platform::LogLine& line) {
    if (line.level == platform::LogLevel::Error) ++totals_.errors;
    if (line.level == platform::LogLevel::Warning) ++totals_.warnings;
  });
}

RunTally::~RunTally() { platform::Log::RemoveListener(listener_); }

bool RunTally::AfterFrame(platform::Engine& engine) {
  ++totals_.frames;
  totals_.game_seconds = engine.time().time;
  watch_->AfterFrame(engine);
  // Each level's frames are counted for the share of them the goal showed in.
  if (watch_->results().size() != counted_levels_) {
    CloseGoalCount();
    counted_levels_ = watch_->results().size();
    goal_shares_.resize(counted_levels_);
  }
  goal_shown_.AfterFrame(engine);
  // Said as the headless run says its loads, so a person (or a test)
  // driving the window knows where the game has got to.
  if (engine.ActiveScene().name() != scene_) {
    scene_ = engine.ActiveScene().name();
    out_ << "play: scene \"" << scene_ << "\" (frame " << totals_.frames << ")\n" << std::flush;
  }
  return true;
}

void RunTally::EndGame(platform::Engine& engine) {
  watch_->Finish(engine);
  last_scene_ = engine.ActiveScene().name();
}

void RunTally::StartOver() {
  watch_ = std::make_unique<LevelWatch>([this](const std::string& line) { out_ << "play: " << line << std::endl; }, "");
  totals_ = RunSummary{};
  scene_.clear();
  goal_shown_.Reset();
  goal_shares_.clear();
  counted_levels_ = 0;
}

void RunTally::CloseGoalCount() {
  if (counted_levels_ > 0 && goal_shown_.played() > 0) {
    goal_shares_[counted_levels_ - 1] =
        static_cast<double>(goal_shown_.shown()) / static_cast<double>(goal_shown_.played());
  }
  goal_shown_.Reset();
}

int RunTally::Finish(int code) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", totals_.game_seconds);
  if (!watch_ || (totals_.frames == 0 && code != kExitOk)) return code;  // it never started: the error says why
  out_ << "play: " << totals_.frames << " frames, " << seconds << " s of game time, scene \"" << last_scene_
       << "\"; errors logged: " << totals_.errors << ", warnings logged: " << totals_.warnings << "\n";
  if (summary_json_.empty()) return code;
  RunSummary summary = totals_;
  summary.levels = watch_->results();
  CloseGoalCount();
  for (size_t i = 0; i < summary.levels.size() && i < goal_shares_.size(); ++i) {
    summary.levels[i].goal_shown_share = goal_shares_[i];
  }
  summary.exit_code = code;
  summary.wall_seconds = WallSeconds() - wall_start_;
  std::string error;
  if (!WriteSummaryJson(summary, summary_json_, &error)) {
    std::cerr << "play: " << error << "\n";
    return WorseExit(code, kExitOutputNotWritten);
  }
  return code;
}

}  // namespace farmapp::window
