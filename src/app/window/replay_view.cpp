#include "app/window/replay_view.h"

#include <iostream>

#include <imgui.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/headless/headless_runner.h"
#include "app/window/play_options.h"
#include "app/window/ui_fonts.h"
#include "platform/engine.h"
#include "platform/ui/input_script.h"

namespace farmapp::window {

namespace {

// A replay the headless runner plays ends at this much game time when no
// outcome ever shows; the window ends it at the same moment.
constexpr double kReplayTimeLimit = 1200.0;

void Print(std::ostream& out, const std::string& line) { out << "play: " << line << "\n" << std::flush; }

}  // namespace

std::vector<TimelineMark> LearnTimeline(const PlayOptions& options, int64_t& length) {
  RunOptions run;
  run.scenes_dir = options.scenes_dir;
  run.assets_dir = options.assets_dir;
  run.scene = options.scene;
  run.fps = 1.0 / options.fixed_step;
  run.seed = options.seed;
  run.settings_path = options.settings_path;
  run.replay_path = options.replay_path;
  // A store the window is given starts the headless play too, from a copy.
  namespace fs = std::filesystem;
  const fs::path copy = fs::temp_directory_path() / ("farmgame-timeline-" + std::to_string(getpid()) + ".store");
  run.store_path = ":memory:";
  std::error_code error;
  if (options.store_path != ":memory:" && fs::is_regular_file(options.store_path, error) &&
      fs::copy_file(options.store_path, copy, fs::copy_options::overwrite_existing, error)) {
    run.store_path = copy.string();
  }
  std::vector<TimelineMark> marks;
  std::ostream quiet(nullptr);
  LevelWatch watch([](const std::string&) {}, "");
  HeadlessRunner runner(run, quiet);
  size_t levels = 0, outcomes = 0;
  length = 0;
  runner.after_frame.push_back([&](platform::Engine& engine) {
    watch.AfterFrame(engine);
    length = engine.time().frameCount;
    if (watch.results().size() > levels) marks.push_back({length, watch.results().back().level, LevelOutcome::None});
    if (watch.outcomes() > outcomes)
      marks.push_back({length, watch.results().back().level, watch.results().back().outcome});
    levels = watch.results().size();
    outcomes = watch.outcomes();
    return true;
  });
  runner.Run();
  fs::remove(copy, error);
  return marks;
}

ReplayView::ReplayView(std::string summary_json, std::ostream& out) : out_(out), tally_(std::move(summary_json), out) {}

void ReplayView::LearnTimeline(const PlayOptions& options) { marks_ = window::LearnTimeline(options, length_); }

bool ReplayView::TakeEvent(const SDL_Event& event) {
  HandleEvent(event);
  return true;
}

bool ReplayView::RestartWanted() {
  const bool restart = restart_;
  restart_ = false;
  return restart;
}

bool ReplayView::AfterFrame(platform::Engine& engine) {
  tally_.AfterFrame(engine);
  SayWhereAJumpLanded();
  return !ReplayOver(engine);
}

void ReplayView::SayWhereAJumpLanded() {
  if (tally_.frames() != jump_to_) return;
  jump_to_ = -1;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", tally_.game_seconds());
  Print(out_, "jumped to frame " + std::to_string(tally_.frames()) + ", " + seconds + " s of game time");
}

int64_t ReplayView::FrameAt(float share) const {
  const auto frame = static_cast<int64_t>(std::clamp(share, 0.0f, 1.0f) * static_cast<float>(length_));
  // Frames count from 1, so the left edge gives frame 1 and not 0. Half of a 3600-frame run gives
  // 1800, and an empty run still gives 1.
  return std::clamp<int64_t>(frame, 1, std::max<int64_t>(length_, 1));
}

void ReplayView::JumpTo(int64_t frame) {
  // A jump forward restarts as well, so both directions take the same path.
  jump_to_ = frame;
  restart_ = true;
}

// Where the headless replay stops: the recording played out and an outcome
// showing, or its time limit.
bool ReplayView::ReplayOver(platform::Engine& engine) const {
  const auto* script = engine.TryService<platform::InputScript>();
  if (script && script->finished() && tally_.watch().outcome_showing()) return true;
  if (engine.time().time >= kReplayTimeLimit) {
    std::cerr << "play: the game time limit was reached\n";
    return true;
  }
  return false;
}

bool ReplayView::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_SPACE:
      // Key repeats are swallowed without effect; otherwise holding Space would flip the pause
      // back and forth.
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
  if (jump_to_ > tally_.frames())
    return static_cast<int>(jump_to_ - tally_.frames());  // all at once, drawn only at the end
  if (!paused_) return speed_;
  const int frames = step_one_ ? 1 : 0;
  step_one_ = false;
  return frames;
}

glm::vec3 OutcomeColour(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Complete: return {40, 170, 250};
    case LevelOutcome::Failed: return {240, 120, 20};
    case LevelOutcome::None: break;
  }
  return {250, 235, 150};  // running, not yet ended
}

namespace {

ImU32 Packed(glm::vec3 c, int alpha = 255) {
  return IM_COL32(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b), alpha);
}

// An outcome's badge: a disc of its colour on a dark ring, with a tick for a
// level completed and a cross for one failed, so the shape tells it too.
// `scale`: the player's text size, which the whole strip follows.
void PaintOutcomeBadge(ImDrawList& draw, ImVec2 c, LevelOutcome outcome, float scale) {
  const float radius = 8.0f * scale, stroke = 2.5f * scale;
  draw.AddCircleFilled(c, radius + 1.5f * scale, IM_COL32(20, 20, 20, 255), 16);
  draw.AddCircleFilled(c, radius, Packed(OutcomeColour(outcome)), 16);
  const ImU32 ink = IM_COL32(20, 20, 20, 255);
  const float r = radius * 0.55f;
  if (outcome == LevelOutcome::Complete) {
    const ImVec2 tick[] = {ImVec2(c.x - r, c.y), ImVec2(c.x - r * 0.3f, c.y + r * 0.7f),
                           ImVec2(c.x + r, c.y - r * 0.7f)};
    draw.AddPolyline(tick, 3, ink, 0, stroke);
  } else {
    draw.AddLine(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), ink, stroke);
    draw.AddLine(ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, c.y - r), ink, stroke);
  }
}

}  // namespace

// A strip along the bottom of the window: the run's length, its levels as
// spans from their first frame to their outcome, a mark at each outcome, the
// frame shown now, and the speed.
float ReplayView::TimelineHeight() { return 30.0f * UiTextScale(); }

void ReplayView::PaintTimeline(float width, float height) {
  // Its text, and the strip with it, at the player's text size.
  const float scale = UiTextScale();
  const float kStrip = TimelineHeight(), kMargin = 8.0f * scale;
  const float text_size = ImGui::GetFontSize() * scale;
  ImFont* const font = UiFont(text_size);
  ImGui::SetNextWindowPos(ImVec2(0.0f, height - kStrip));
  ImGui::SetNextWindowSize(ImVec2(width, kStrip));
  ImGui::SetNextWindowBgAlpha(0.55f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  if (ImGui::Begin("Replay timeline", nullptr, flags)) {
    char label[48];
    std::snprintf(label, sizeof label, "%s x%d", paused_ ? "||" : ">", speed_);
    const float label_width = 60.0f * scale;
    const float x0 = kMargin + label_width, x1 = width - kMargin, y0 = height - kStrip + 9.0f * scale,
                y1 = height - 9.0f * scale;
    const float span = std::max(x1 - x0, 1.0f);
    const float per_frame = span / static_cast<float>(std::max<int64_t>(length_, 1));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The labels' text centred down the strip.
    const float text_top = height - kStrip + 0.5f * (kStrip - text_size);
    draw->AddText(font, text_size, ImVec2(kMargin, text_top), IM_COL32(255, 255, 255, 255), label);
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), IM_COL32(60, 60, 60, 255), 3.0f);
    for (size_t i = 0; i < marks_.size(); ++i) {
      const TimelineMark& mark = marks_[i];
      const float x = x0 + per_frame * static_cast<float>(mark.frame);
      if (mark.outcome == LevelOutcome::None) {
        // The level's span: up to its outcome, else to the next mark or the end.
        int64_t end = length_;
        if (i + 1 < marks_.size()) end = marks_[i + 1].frame;
        const LevelOutcome outcome = i + 1 < marks_.size() ? marks_[i + 1].outcome : LevelOutcome::None;
        draw->AddRectFilled(ImVec2(x, y0 + 3.0f * scale),
                            ImVec2(x0 + per_frame * static_cast<float>(end), y1 - 3.0f * scale),
                            Packed(OutcomeColour(outcome), 0x90));
        std::snprintf(label, sizeof label, "L%d", mark.level);
        draw->AddText(font, text_size, ImVec2(x + 3.0f * scale, text_top), IM_COL32(255, 255, 255, 255), label);
      } else {
        PaintOutcomeBadge(*draw, ImVec2(x, (y0 + y1) * 0.5f), mark.outcome, scale);
      }
    }
    const float now = x0 + per_frame * static_cast<float>(std::min(tally_.frames(), length_));
    draw->AddRectFilled(ImVec2(now - 1.5f * scale, y0 - 6.0f * scale), ImVec2(now + 1.5f * scale, y1 + 6.0f * scale),
                        IM_COL32(255, 255, 255, 255));
    ImGui::SetCursorScreenPos(ImVec2(x0, height - kStrip));
    ImGui::InvisibleButton("timeline", ImVec2(span, kStrip));
    if (ImGui::IsItemClicked()) JumpTo(FrameAt((ImGui::GetIO().MousePos.x - x0) / span));
  }
  ImGui::End();
  ImGui::PopStyleVar();
}

int ReplayView::Finish(int code) { return tally_.Finish(code); }

}  // namespace farmapp::window
