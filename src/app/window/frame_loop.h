#pragma once
// The game's frame loop in the window: one turn at a time (the desktop's
// loop or the browser's calls it), each turn the window's events, the frames
// it steps, one drawing of the scene, its screen UI, the simulated ads and
// the run modes' panels, and the pacing to the frame rate cap. What a run
// does beside playing (a replay, a recording, the autopilot, screenshots)
// comes in through the run modes.

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "app/render/game_view.h"
#include "app/render/scene_renderer.h"
#include "app/render/view_point.h"
#include "app/session/ad_front.h"
#include "app/window/hint_line.h"
#include "app/window/hud_device.h"
#include "app/window/input_layer.h"
#include "app/window/play_options.h"
#include "app/window/rumble_cues.h"
#include "app/window/settings_screen.h"
#include "app/window/ui_painter.h"
#include "app/window/way_ahead.h"
#include "app/window/way_overlay.h"
#include "platform/core/frame_times.h"

namespace platform {
class Engine;
class UserSettings;
}  // namespace platform

namespace farmapp::window {

class GlWindow;
class RunModes;

class FrameLoop {
 public:
  FrameLoop(const PlayOptions& options, GlWindow& display, platform::Engine& engine, RunModes& modes,
            platform::UserSettings& user);

  // True when the game ended because a run mode wants a fresh one.
  bool restarting() const { return restarting_; }
  // Before the first turn.
  void Begin();
  // One turn of the loop: events, the frames it steps, one drawing. False
  // when the run is over.
  bool Turn();
  // After the last turn.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;

  bool PollEvents(glm::vec2 window_size);
  float PixelsPerWindowUnit(glm::vec2 drawable_size) const;
  // The mouse's events in the drawable's pixels, where the game and its
  // screens place everything (the same as window units on most desktops).
  static SDL_Event InDrawablePixels(SDL_Event e, float pixels_per_unit);
  void FollowPointer(const SDL_Event& e);
  bool StepGame();
  // The game, a played recording or the window asked for the run to end.
  bool QuitAsked() const;
  // A click of --click, as a mouse makes one over three frames: the pointer
  // moves there (warped, so SDL, the UI toolkit and the game all see it
  // there), the button goes down, then up.
  void PushDueClicks(double game_time);
  void PushButton(Uint32 type, const Click& click);
  void SetUpDrawing();
  bool ShouldDraw(double game_time, bool last_frame) const;
  // Returns the seconds it took.
  double DrawFrame(int width, int height, glm::vec2 window_size);
  // The toolkit's frame: the game's UI, the window's screens and modes.
  void PaintUi(const std::optional<ViewPoint>& view, glm::vec2 window_size);
  void Pace();
  // Per scene, as each scene draws differently (a menu against a field full
  // of pieces); the time to show a frame apart, as it holds the wait for the
  // display.
  void PrintFrameTimes(double wall_seconds) const;

  const PlayOptions& options_;
  GlWindow& display_;
  platform::Engine& engine_;
  RunModes& modes_;
  bool restarting_ = false;
  AdHold ad_hold_;
  SceneRenderer renderer_;
  OverviewCamera overview_;
  GameView game_view_;
  UiPainter painter_;
  HudDevice hud_device_{HudDevice::HasTouchScreen()};
  HintLine hint_line_;
  WayAheadLine way_ahead_;
  std::vector<CanvasRect> line_boxes_;  // the hint lines drawn last frame
  bool recover_held_ = false;           // the recover button pressed in the last drawing
  WayOverlay way_;
  InputLayer input_;
  SettingsScreen settings_screen_;
  RumbleCues rumble_cues_;
  ImVec2 pointer_;
  bool pointer_seen_ = false;
  size_t next_click_ = 0;
  int click_step_ = 0;  // 1: the button goes down next, 2: up next
  bool click_drawn_ = false;
  Click clicking_;
  Clock::time_point start_, last_step_, last_draw_, next_frame_;
  int64_t frames_ = 0;
  int64_t frames_drawn_ = 0;
  platform::FrameTimeTable frame_times_;
};

}  // namespace farmapp::window
