#pragma once
// How much of the window's resolution the 3D scene is drawn at: the setting
// "graphics.render_scale" ("auto", the default, or a fixed "100", "75" or
// "50" per cent). The scene is then drawn into a smaller target and
// stretched over the window with a linear filter; the UI is always drawn at
// the window's own resolution. On a software rasteriser, where a frame's
// time is mostly its pixels, this is what keeps the frame within its
// budget when the machine is busy.
//
// At "auto" the scale follows the last frames' times: a few frames over the
// budget bring it down (as far as the time suggests, pixels going with the
// scale's square, never below half), and a run of frames well within it
// brings it back a step at a time. Between the two it holds, so it does
// not flicker. A run with a fixed game step (tests, recordings) does not
// adapt: its pictures are the same on any machine.

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class Settings;
}

namespace farmapp::window {

enum class RenderScaleChoice { Auto, Full, ThreeQuarters, Half };

inline constexpr std::string_view kRenderScaleKey = "graphics.render_scale";

// "auto", "100", "75" or "50"; anything else is none.
std::optional<RenderScaleChoice> ParseRenderScale(std::string_view text);
std::string_view RenderScaleName(RenderScaleChoice choice);
// The settings' choice: Auto when the key is absent; an unknown value logs
// one warning naming it and gives Auto.
RenderScaleChoice RenderScaleFrom(const platform::Settings& settings);

class RenderScale {
 public:
  // The scale moves in twentieths, from half the window's size to all of it.
  static constexpr int kSteps = 20;
  static constexpr int kLowestSteps = 10;

  // `budget`: the seconds a frame may take (a 60 Hz display's frame).
  explicit RenderScale(double budget = 1.0 / 60.0) : budget_(budget) {}

  // A fixed choice holds from the next frame on; Auto starts from the full scale.
  void Choose(RenderScaleChoice choice);
  // Whether Auto follows the frame times; when not, it stays at the full scale.
  void SetAdapting(bool adapting);
  // The time one drawn frame took (drawing and showing it), for the next frames' scale.
  void FrameTook(double seconds);
  float scale() const { return static_cast<float>(steps_) / kSteps; }
  // Whether the scale may move (Auto, adapting).
  bool moves() const { return Follows(); }

 private:
  static constexpr int kRecent = 8;
  bool Follows() const { return choice_ == RenderScaleChoice::Auto && adapting_; }
  void SetSteps(int steps);

  double budget_;
  RenderScaleChoice choice_ = RenderScaleChoice::Auto;
  bool adapting_ = true;
  int steps_ = kSteps;
  std::array<double, kRecent> recent_{};  // the last frames' times, newest at frames_ % kRecent
  int frames_ = 0;                        // since the scale last changed
};

}  // namespace farmapp::window
