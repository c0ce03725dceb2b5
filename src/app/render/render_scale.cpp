#include "app/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/settings/settings.h"

namespace farmapp::window {
namespace {

// Over this share of the budget the frames are too slow; under the lower one
// there is room for a step more.
constexpr double kTooSlow = 0.9;
constexpr double kRoomToGrow = 0.6;
// What a drop aims for, as a share of the budget: a little under it, so the
// next frames are not at its edge.
constexpr double kAimBelow = 0.75;
// Frames that decide a drop (their median, so one stutter is not enough).
constexpr int kDropWindow = 5;

}  // namespace

std::optional<RenderScaleChoice> ParseRenderScale(std::string_view text) {
  if (text == "auto") return RenderScaleChoice::Auto;
  if (text == "100") return RenderScaleChoice::Full;
  if (text == "75") return RenderScaleChoice::ThreeQuarters;
  if (text == "50") return RenderScaleChoice::Half;
  return std::nullopt;
}

std::string_view RenderScaleName(RenderScaleChoice choice) {
  switch (choice) {
    case RenderScaleChoice::Auto: return "auto";
    case RenderScaleChoice::Full: return "100";
    case RenderScaleChoice::ThreeQuarters: return "75";
    case RenderScaleChoice::Half: return "50";
  }
  return "auto";
}

RenderScaleChoice RenderScaleFrom(const platform::Settings& settings) {
  if (!settings.Has(kRenderScaleKey)) return RenderScaleChoice::Auto;
  const std::string text = settings.GetString(kRenderScaleKey, "auto");
  if (const std::optional<RenderScaleChoice> choice = ParseRenderScale(text)) return *choice;
  platform::Log::Warning("graphics.render_scale \"" + text +
                         "\" is none of \"auto\", \"100\", \"75\", \"50\": drawing at \"auto\"");
  return RenderScaleChoice::Auto;
}

void RenderScale::Choose(RenderScaleChoice choice) {
  choice_ = choice;
  switch (choice) {
    case RenderScaleChoice::Auto:
    case RenderScaleChoice::Full: SetSteps(kSteps); break;
    case RenderScaleChoice::ThreeQuarters: SetSteps(kSteps * 3 / 4); break;
    case RenderScaleChoice::Half: SetSteps(kSteps / 2); break;
  }
}

void RenderScale::SetAdapting(bool adapting) {
  adapting_ = adapting;
  if (choice_ == RenderScaleChoice::Auto && !adapting) SetSteps(kSteps);
}

void RenderScale::SetSteps(int steps) {
  steps_ = std::clamp(steps, kLowestSteps, kSteps);
  frames_ = 0;
}

void RenderScale::FrameTook(double seconds) {
  if (!Follows()) return;
  recent_[static_cast<size_t>(frames_ % kRecent)] = seconds;
  ++frames_;
  if (frames_ >= kDropWindow) {
    // The last few frames' median, drawn at the present scale.
    std::array<double, kDropWindow> last{};
    for (int i = 0; i < kDropWindow; ++i)
      last[static_cast<size_t>(i)] = recent_[static_cast<size_t>((frames_ - 1 - i) % kRecent)];
    std::nth_element(last.begin(), last.begin() + kDropWindow / 2, last.end());
    const double median = last[kDropWindow / 2];
    if (median > kTooSlow * budget_ && steps_ > kLowestSteps) {
      // A frame's time goes with its pixels, the scale's square.
      const double aim = steps_ * std::sqrt(kAimBelow * budget_ / median);
      SetSteps(std::min(static_cast<int>(std::floor(aim)), steps_ - 1));
      return;
    }
  }
  if (frames_ >= kRecent && steps_ < kSteps &&
      std::all_of(recent_.begin(), recent_.end(), [&](double t) { return t < kRoomToGrow * budget_; })) {
    SetSteps(steps_ + 1);
  }
}

}  // namespace farmapp::window
