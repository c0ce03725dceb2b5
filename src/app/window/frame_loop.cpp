#include "app/window/frame_loop.h"

#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

#include "app/render/gl.h"
#include "app/render/graphics_quality.h"
#include "app/render/render_scale.h"
#include "app/session/data_folders.h"
#include "app/session/language_choice.h"
#include "app/window/assist_settings.h"
#include "app/window/gl_window.h"
#include "app/window/goal_beacons.h"
#include "app/window/pause_reminder.h"
#include "app/window/run_mode.h"
#include "app/window/ui_fonts.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

#ifdef __EMSCRIPTEN__
// The browser calls each turn when it shows a frame, at the display's rate.
constexpr bool kBrowserPacesFrames = true;
#else
constexpr bool kBrowserPacesFrames = false;
#endif

// The longest real frame the game is stepped by: a stall (a dragged window,
// a slow software renderer) must not throw the vehicles through walls.
constexpr double kLongestStep = 0.1;
// Fast-forward still shows a frame this often, so the window answers its
// window manager and a person watching sees the game move.
constexpr double kFastPresentGap = 0.1;
// The part of a browser's frame (1/60 s) fast-forward steps the game in,
// leaving the rest to the browser, so the page answers as it plays.
constexpr double kBrowserSteppingSlice = 0.012;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

FrameLoop::FrameLoop(const PlayOptions& options, GlWindow& display, platform::Engine& engine, RunModes& modes,
                     platform::UserSettings& user)
    : options_(options),
      display_(display),
      engine_(engine),
      modes_(modes),
      renderer_(AssetsFolder(options.scenes_dir, options.assets_dir)),
      hint_line_(user, engine.Service<platform::Settings>(), options.player_plays),
      way_ahead_(user, engine.Service<platform::Settings>(), options.player_plays),
      input_(engine, [&display] { ToggleFullScreen(display.window()); }),
      settings_screen_(engine, user, engine.Service<platform::Settings>(), display.window()) {
  SetUpDrawing();
  settings_screen_.Apply();
  settings_screen_.UseLanguage(LocaleFolder(options.scenes_dir));
}

void FrameLoop::Begin() {
  start_ = Clock::now();
  last_step_ = last_draw_ = next_frame_ = start_;
}

bool FrameLoop::Turn() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(display_.window(), &width, &height);
  const glm::vec2 window_size(std::max(width, 1), std::max(height, 1));
  // The canvases fill this window for the frame's presses and its drawing
  // alike, and the ad networks' banners sit at the canvas's edges.
  platform::UISystem& ui = engine_.Service<platform::UISystem>();
  ui.SetWindowSize(window_size);
  if (auto* ads = engine_.TryService<platform::ads::AdScreen>(); ads && ads->ScreenSize() != ui.scaler().canvasSize()) {
    ads->SetScreenSize(ui.scaler().canvasSize());
  }
  // Fast-forward in a page steps frames for a slice of each of the
  // browser's turns, drawing at most the last: the browser calls once a
  // displayed frame, which alone would hold the game to the display's rate.
  const Clock::time_point turn_start = Clock::now();
  bool running = true;
  bool last_frame = false;
  for (;;) {
    PushDueClicks(engine_.time().time);
    running = PollEvents(window_size);
    // The player's assists, as the settings screen may just have changed
    // them; a replay's come from its recording, and the autopilot drives as it is.
    if (options_.player_plays) input_.SetDriveAssists(DriveAssistsFrom(engine_.Service<platform::Settings>()));
    if (modes_.RestartWanted()) {
      restarting_ = true;
      return false;
    }
    const int frames = modes_.FramesThisTurn();
    // A close still gets its frame stepped: what the last presses set off is logged.
    bool go_on = true;
    for (int i = 0; i < frames && go_on; ++i) go_on = StepGame();
    running = go_on && running;
    if (frames <= 0) last_step_ = Clock::now();
    const double game_time = engine_.time().time;
    last_frame = !running || (options_.quit_after > 0.0 && game_time >= options_.quit_after);
    if (ShouldDraw(game_time, last_frame)) {
      const double draw_seconds = DrawFrame(width, height, window_size);
      modes_.Drawn(game_time, width, height);
      const Clock::time_point before_present = Clock::now();
      SDL_GL_SwapWindow(display_.window());
      const double present_seconds = Seconds(Clock::now() - before_present);
      frame_times_.Add(engine_.ActiveScene().name(), draw_seconds, present_seconds, renderer_.render_scale().scale());
      renderer_.render_scale().FrameTook(draw_seconds + present_seconds);
      break;
    }
    renderer_.FollowUndrawnFrame(engine_);
    game_view_.Follow(engine_);
    if (!kBrowserPacesFrames || !options_.fast || frames <= 0 ||
        Seconds(Clock::now() - turn_start) >= kBrowserSteppingSlice) {
      break;
    }
  }
  if (last_frame) running = false;
  if (!options_.fast && !kBrowserPacesFrames) Pace();
  return running;
}

void FrameLoop::Finish() {
  if (options_.print_frame_times) PrintFrameTimes(Seconds(Clock::now() - start_));
}

bool FrameLoop::PollEvents(glm::vec2 window_size) {
  bool running = true;
  const float pixels_per_unit = PixelsPerWindowUnit(window_size);
  SDL_Event raw;
  while (SDL_PollEvent(&raw)) {
    ImGui_ImplSDL2_ProcessEvent(&raw);
    const SDL_Event event = InDrawablePixels(raw, pixels_per_unit);
    FollowPointer(event);
    if (event.type == SDL_QUIT) running = false;
    // The settings screen takes the keys and the pointer while it is open.
    if (settings_screen_.TakeKey(event)) continue;
    if (settings_screen_.open() && event.type != SDL_MOUSEBUTTONUP && event.type != SDL_FINGERUP &&
        event.type != SDL_KEYUP) {
      continue;
    }
    if (modes_.TakeEvent(event)) continue;
    // While an ad holds the game, what the player does is recorded at the
    // ad's clock, and a replay plays it in the same held turn.
    hud_device_.See(event, engine_, window_size);
    input_.Handle(event, window_size, ImGui::GetIO().WantCaptureMouse);
  }
  return running;
}

float FrameLoop::PixelsPerWindowUnit(glm::vec2 drawable_size) const {
  int width = 0, height = 0;
  SDL_GetWindowSize(display_.window(), &width, &height);
  return width > 0 ? drawable_size.x / static_cast<float>(width) : 1.0f;
}

SDL_Event FrameLoop::InDrawablePixels(SDL_Event e, float pixels_per_unit) {
  if (pixels_per_unit == 1.0f) return e;
  auto scale = [pixels_per_unit](Sint32 units) { return static_cast<Sint32>(std::lround(units * pixels_per_unit)); };
  if (e.type == SDL_MOUSEMOTION) {
    e.motion.x = scale(e.motion.x);
    e.motion.y = scale(e.motion.y);
  } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    e.button.x = scale(e.button.x);
    e.button.y = scale(e.button.y);
  }
  return e;
}

void FrameLoop::FollowPointer(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_seen_ = false;
  if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
    pointer_ = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    pointer_seen_ = true;
  } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which != SDL_TOUCH_MOUSEID) {
    pointer_ = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    pointer_seen_ = true;
  }
}

bool FrameLoop::StepGame() {
  const Clock::time_point now = Clock::now();
  const double real_dt = Seconds(now - last_step_);
  last_step_ = now;
  const double step = options_.fixed_step > 0.0 ? options_.fixed_step : std::min(real_dt, kLongestStep);
  modes_.BeforeFrame(engine_);
  // Under a primary ad that pauses the app no game time passes; only the
  // ad's clock runs on, by the same step (so --fast runs close ads in step).
  // A replayed recording may end under the ad, in a held turn.
  if (ad_hold_.Holds(engine_, step)) return !QuitAsked();
  engine_.Step(static_cast<float>(step));
  ++frames_;
  if (const std::optional<RumblePulse> pulse = rumble_cues_.Watch()) {
    const auto& settings = engine_.Service<platform::Settings>();
    input_.Rumble(*pulse, static_cast<float>(settings.GetNumberIn(kRumbleKey, kDefaultRumble, 0.0, 1.0)));
  }
  const bool running = !QuitAsked();
  return modes_.AfterFrame(engine_) && running;
}

bool FrameLoop::QuitAsked() const {
  const auto* app = engine_.TryService<platform::App>();
  return app && app->quit_requested();
}

void FrameLoop::PushDueClicks(double game_time) {
  click_drawn_ = click_step_ > 0;
  if (click_step_ == 1) PushButton(SDL_MOUSEBUTTONDOWN, clicking_);
  if (click_step_ == 2) PushButton(SDL_MOUSEBUTTONUP, clicking_);
  if (click_step_ > 0) {
    click_step_ = (click_step_ + 1) % 3;
    return;
  }
  if (next_click_ >= options_.clicks.size() || game_time < options_.clicks[next_click_].at) return;
  clicking_ = options_.clicks[next_click_++];
  // A window that is clicked has the focus (a virtual display may have no
  // window manager to give it).
  SDL_SetWindowInputFocus(display_.window());
  SDL_WarpMouseInWindow(display_.window(), clicking_.x, clicking_.y);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(display_.window());
  motion.motion.x = clicking_.x;
  motion.motion.y = clicking_.y;
  SDL_PushEvent(&motion);
  click_step_ = 1;
  click_drawn_ = true;
}

void FrameLoop::PushButton(Uint32 type, const Click& click) {
  SDL_Event event{};
  event.type = type;
  event.button.windowID = SDL_GetWindowID(display_.window());
  event.button.which = 0;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = click.x;
  event.button.y = click.y;
  SDL_PushEvent(&event);
}

// Only a run in real time adapts to the machine (the software renderer's
// low quality, the automatic render scale): with a fixed step (tests,
// recordings) its pictures are the same everywhere.
void FrameLoop::SetUpDrawing() {
  platform::Settings& settings = engine_.Service<platform::Settings>();
  const bool real_time = options_.fixed_step <= 0.0;
  if (real_time) DefaultToLowOnSoftware(settings, GlRendererName());
  renderer_.SetQuality(GraphicsQualityFrom(settings));
  renderer_.render_scale().Choose(RenderScaleFrom(settings));
  renderer_.render_scale().SetAdapting(real_time);
}

bool FrameLoop::ShouldDraw(double game_time, bool last_frame) const {
  // Fast-forward draws the frames of a click too: the window's own screens
  // see the pointer only in frames they draw.
  if (!options_.fast || last_frame || click_drawn_ || modes_.PictureDue(game_time)) return true;
  return Seconds(Clock::now() - last_draw_) >= kFastPresentGap;
}

void FrameLoop::PaintUi(const std::optional<ViewPoint>& view, glm::vec2 window_size) {
  ImGui::NewFrame();
  if (UiFonts* fonts = CurrentUiFonts()) fonts->set_text_scale(settings_screen_.TextScale());
  // The hint lines' boxes of the frame before: the goal's drawing keeps clear of them.
  way_.PaintUnderUi(engine_, view, window_size, line_boxes_);
  painter_.PaintSceneUi(engine_, window_size, hud_device_.compactControls());
  const platform::CanvasScaler scaler(window_size);
  const std::optional<CanvasRect> hint = hint_line_.Paint(engine_, scaler, hud_device_.device());
  const std::optional<CanvasRect> way_ahead =
      way_ahead_.Paint(engine_, scaler, way_.Roads(engine_), hint, hud_device_.device());
  PaintPauseReminder(engine_, scaler);
  // The recover button's press lasts the frames stepped until the next drawing, as a tap of its key does.
  if (recover_held_) input_.HoldAction(platform::Action::Recover, false);
  recover_held_ = way_ahead_.PaintRecoverButton(engine_, scaler);
  if (recover_held_) input_.HoldAction(platform::Action::Recover, true);
  line_boxes_.clear();
  for (const auto& box : {hint, way_ahead}) {
    if (box) line_boxes_.push_back(*box);
  }
  settings_screen_.PaintSubtitle(scaler, modes_.PictureDue(engine_.time().time), modes_.BottomTaken());
  settings_screen_.Paint(scaler);
  if (settings_screen_.TakeQualityChange()) {
    renderer_.SetQuality(GraphicsQualityFrom(engine_.Service<platform::Settings>()));
    renderer_.render_scale().Choose(RenderScaleFrom(engine_.Service<platform::Settings>()));
  }
  if (const std::string message = settings_screen_.TakeMessage(); !message.empty()) std::cerr << message << "\n";
  painter_.PaintAds(engine_, window_size);
  modes_.Paint(window_size.x, window_size.y);
  ImGui::Render();
}

double FrameLoop::DrawFrame(int width, int height, glm::vec2 window_size) {
  const Clock::time_point now = Clock::now();
  last_draw_ = now;
  std::optional<ViewPoint> view =
      options_.overview ? overview_.View(engine_, window_size.x / window_size.y) : game_view_.View(engine_);
  if (view) {
    way_.MarkWorld(renderer_);
    MarkGoalBeacons(renderer_, engine_.time().time);
    renderer_.Draw(engine_, width, height, *view);
  } else {
    renderer_.Draw(engine_, width, height);  // no camera: the sky colour alone
  }
  ImGui_ImplSDL2_NewFrame();
  // The game paints the toolkit's frame in the drawable's pixels, which a
  // high-density screen (a phone's page) has more of than window units.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(window_size.x, window_size.y);
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  // The toolkit's backend reads the pointer only in a window with the
  // keyboard focus, and may read it before the latest move is in; the
  // window's own screens follow the mouse's events instead.
  if (pointer_seen_) {
    io.MousePos = pointer_;
  } else if (const float ratio = PixelsPerWindowUnit(window_size);
             ratio != 1.0f && ImGui::IsMousePosValid(&io.MousePos)) {
    io.MousePos = ImVec2(io.MousePos.x * ratio, io.MousePos.y * ratio);  // a finger's, in window units
  }
  PaintUi(view, window_size);
  // A text size this frame asked for first was drawn from a neighbouring
  // size: it is baked now and the UI painted again, so no frame (and no
  // screenshot) shows a stand-in. Only the toolkit's frame is repeated; its
  // input was taken by the first pass.
  if (display_.RefreshFonts()) PaintUi(view, window_size);
  display_.DrawUi();
  ++frames_drawn_;
  return Seconds(Clock::now() - now);
}

void FrameLoop::Pace() {
  if (options_.fps_cap <= 0.0) return;
  next_frame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.fps_cap));
  const Clock::time_point after = Clock::now();
  if (next_frame_ > after) {
    std::this_thread::sleep_until(next_frame_);
  } else {
    next_frame_ = after;  // behind: do not rush to catch up
  }
}

void FrameLoop::PrintFrameTimes(double wall_seconds) const {
  std::printf("play: %lld frames stepped, %lld drawn, in %.2f s\n", static_cast<long long>(frames_),
              static_cast<long long>(frames_drawn_), wall_seconds);
  std::fputs(frame_times_.Format("play: ").c_str(), stdout);
  std::fflush(stdout);
}
}  // namespace farmapp::window
