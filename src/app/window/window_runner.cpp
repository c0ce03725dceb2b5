#include "app/window/window_runner.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/cli/exit_codes.h"
#include "app/render/game_view.h"
#include "app/render/gl.h"
#include "app/render/graphics_quality.h"
#include "app/render/render_scale.h"
#include "app/render/scene_renderer.h"
#include "app/render/screenshot.h"
#include "app/render/view_point.h"
#include "app/session/ad_front.h"
#include "app/session/data_folders.h"
#include "app/session/game_session.h"
#include "app/window/gl_window.h"
#include "app/window/input_layer.h"
#include "app/window/settings_screen.h"
#include "app/window/ui_painter.h"
#include "app/window/way_overlay.h"
#include "platform/ads/ad_screen.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/file_output.h"
#include "platform/core/frame_times.h"
#include "platform/engine.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/input_script.h"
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

struct NoGraphics : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string OpenDisplay(GlWindow& display, const PlayOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string error = display.Open("Farm Driving", options.width, options.height, flags);
  if (error.empty()) display.StartUi();
  return error;
}

// The game's frame loop in the window: step, draw, screenshots, pacing.
class FrameLoop {
 public:
  FrameLoop(const PlayOptions& options, GlWindow& display, platform::Engine& engine,
            const std::vector<std::function<void(platform::Engine&)>>& before_frame,
            const std::vector<std::function<bool(platform::Engine&)>>& after_frame,
            const std::vector<std::function<void(float, float)>>& paint_overlays,
            const std::vector<std::function<bool(const SDL_Event&)>>& window_events,
            const std::function<int(platform::Engine&)>& frames_this_turn,
            const std::function<bool()>& restart_wanted, platform::UserSettings& user)
      : options_(options), display_(display), engine_(engine), before_frame_(before_frame),
        after_frame_(after_frame), paint_overlays_(paint_overlays), window_events_(window_events),
        frames_this_turn_(frames_this_turn), restart_wanted_(restart_wanted),
        renderer_(AssetsFolder(options.scenes_dir, options.assets_dir)),
        input_(engine, [&display] { ToggleFullScreen(display.window()); }),
        settings_screen_(engine, user, engine.Service<platform::Settings>(), display.window()),
        taken_(options.screenshots.size(), false) {
    SetUpDrawing();
    settings_screen_.Apply();
  }

  bool restarting() const { return restarting_; }

  // Before the first turn.
  void Begin() {
    start_ = Clock::now();
    last_step_ = last_draw_ = next_frame_ = start_;
  }

  // One turn of the loop: events, the frames it steps, one drawing. False
  // when the run is over.
  bool Turn() {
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
      if (restart_wanted_ && restart_wanted_()) {
        restarting_ = true;
        return false;
      }
      const int frames = frames_this_turn_ ? frames_this_turn_(engine_) : 1;
      // A close still gets its frame stepped: what the last presses set off is logged.
      bool go_on = true;
      for (int i = 0; i < frames && go_on; ++i) go_on = StepGame();
      running = go_on && running;
      if (frames <= 0) last_step_ = Clock::now();
      const double game_time = engine_.time().time;
      last_frame = !running || (options_.quit_after > 0.0 && game_time >= options_.quit_after);
      if (ShouldDraw(game_time, last_frame)) {
        const double draw_seconds = DrawFrame(width, height, window_size);
        TakeDueScreenshots(game_time, width, height);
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

  // After the last turn; returns the process exit code.
  int Finish() {
    if (options_.print_frame_times) PrintFrameTimes(Seconds(Clock::now() - start_));
    return exit_code_;
  }

 private:

  using Clock = std::chrono::steady_clock;
  // Fast-forward still shows a frame this often, so the window answers its
  // window manager and a person watching sees the game move.
  static constexpr double kFastPresentGap = 0.1;
  // The part of a browser's frame (1/60 s) fast-forward steps the game in,
  // leaving the rest to the browser, so the page answers as it plays.
  static constexpr double kBrowserSteppingSlice = 0.012;

  static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

  bool PollEvents(glm::vec2 window_size) {
    bool running = true;
    if (!ad_hold_.holding()) {
      for (const SDL_Event& e : held_back_) input_.Handle(e, window_size, ImGui::GetIO().WantCaptureMouse);
      held_back_.clear();
    }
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
      bool taken = false;
      for (auto& hook : window_events_) taken = hook(event) || taken;
      // A replay's only player is its recording.
      if (taken || !options_.replay_path.empty()) continue;
      // While an ad holds a recorded run, what the player does waits for the
      // game's next frame, where a replay of the recording has it (and the
      // ad is answered as a replay answers it).
      if (!options_.record_path.empty() && ad_hold_.holding() && event.type != SDL_QUIT) {
        // A key or a pad button going down under the ad is nobody's: held
        // back, it would reach the game after the ad had gone.
        if (!IsKeyOrPadPress(event)) held_back_.push_back(event);
        continue;
      }
      input_.Handle(event, window_size, ImGui::GetIO().WantCaptureMouse);
    }
    return running;
  }

  static bool IsKeyOrPadPress(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
  }

  float PixelsPerWindowUnit(glm::vec2 drawable_size) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(display_.window(), &width, &height);
    return width > 0 ? drawable_size.x / static_cast<float>(width) : 1.0f;
  }

  // The mouse's events in the drawable's pixels, where the game and its
  // screens place everything (the same as window units on most desktops).
  static SDL_Event InDrawablePixels(SDL_Event e, float pixels_per_unit) {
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

  void FollowPointer(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_seen_ = false;
    if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
      pointer_ = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      pointer_seen_ = true;
    } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which != SDL_TOUCH_MOUSEID) {
      pointer_ = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      pointer_seen_ = true;
    }
  }

  bool StepGame() {
    const Clock::time_point now = Clock::now();
    const double real_dt = Seconds(now - last_step_);
    last_step_ = now;
    const double step = options_.fixed_step > 0.0 ? options_.fixed_step : std::min(real_dt, kLongestStep);
    for (auto& hook : before_frame_) hook(engine_);
    // Under a primary ad that pauses the app no game time passes; only the
    // ad's clock runs on, by the same step (so --fast runs close ads in step).
    if (ad_hold_.Holds(engine_, step)) return true;
    engine_.Step(static_cast<float>(step));
    ++frames_;
    bool running = true;
    if (const auto* app = engine_.TryService<platform::App>(); app && app->quit_requested()) running = false;
    for (auto& hook : after_frame_) running = hook(engine_) && running;
    return running;
  }

  // A click of --click, as a mouse makes one over three frames: the pointer
  // moves there (warped, so SDL, the UI toolkit and the game all see it
  // there), the button goes down, then up.
  void PushDueClicks(double game_time) {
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
  void PushButton(Uint32 type, const Click& click) {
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
  void SetUpDrawing() {
    platform::Settings& settings = engine_.Service<platform::Settings>();
    const bool real_time = options_.fixed_step <= 0.0;
    if (real_time) DefaultToLowOnSoftware(settings, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    renderer_.SetQuality(GraphicsQualityFrom(settings));
    renderer_.render_scale().Choose(RenderScaleFrom(settings));
    renderer_.render_scale().SetAdapting(real_time);
  }

  bool ScreenshotDue(double game_time) const {
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
      if (!taken_[i] && game_time >= options_.screenshots[i].at) return true;
    }
    return false;
  }

  bool ShouldDraw(double game_time, bool last_frame) const {
    // Fast-forward draws the frames of a click too: the window's own screens
    // see the pointer only in frames they draw.
    if (!options_.fast || last_frame || click_drawn_ || ScreenshotDue(game_time)) return true;
    return Seconds(Clock::now() - last_draw_) >= kFastPresentGap;
  }

  // Returns the seconds it took.
  double DrawFrame(int width, int height, glm::vec2 window_size) {
    const Clock::time_point now = Clock::now();
    last_draw_ = now;
    std::optional<ViewPoint> view =
        options_.overview ? overview_.View(engine_, window_size.x / window_size.y) : game_view_.View(engine_);
    if (view) {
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
    } else if (const float ratio = PixelsPerWindowUnit(window_size); ratio != 1.0f && ImGui::IsMousePosValid(&io.MousePos)) {
      io.MousePos = ImVec2(io.MousePos.x * ratio, io.MousePos.y * ratio);  // a finger's, in window units
    }
    ImGui::NewFrame();
    way_.PaintUnderUi(engine_, view, window_size);
    painter_.PaintSceneUi(engine_, window_size);
    const platform::CanvasScaler scaler(window_size);
    settings_screen_.PaintSubtitle(scaler, ScreenshotDue(engine_.time().time));
    settings_screen_.Paint(scaler);
    if (settings_screen_.TakeQualityChange()) {
      renderer_.SetQuality(GraphicsQualityFrom(engine_.Service<platform::Settings>()));
      renderer_.render_scale().Choose(RenderScaleFrom(engine_.Service<platform::Settings>()));
    }
    if (const std::string message = settings_screen_.TakeMessage(); !message.empty()) std::cerr << message << "\n";
    painter_.PaintAds(engine_, window_size);
    for (auto& paint : paint_overlays_) paint(window_size.x, window_size.y);
    ImGui::Render();
    display_.DrawUi();
    ++frames_drawn_;
    return Seconds(Clock::now() - now);
  }

  void TakeDueScreenshots(double game_time, int width, int height) {
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
      if (taken_[i] || game_time < options_.screenshots[i].at) continue;
      taken_[i] = true;
      std::string reason;
      if (WriteBackBufferPng(options_.screenshots[i].path, width, height, reason)) {
        std::cout << "play: screenshot " << options_.screenshots[i].path << " at " << game_time << " s" << std::endl;
      } else {
        std::cerr << "play: " << platform::CannotBeWritten("the screenshot", options_.screenshots[i].path, reason)
                  << "\n";
        exit_code_ = WorseExit(exit_code_, kExitOutputNotWritten);
      }
    }
  }

  void Pace() {
    if (options_.fps_cap <= 0.0) return;
    next_frame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.fps_cap));
    const Clock::time_point after = Clock::now();
    if (next_frame_ > after) {
      std::this_thread::sleep_until(next_frame_);
    } else {
      next_frame_ = after;  // behind: do not rush to catch up
    }
  }

  // Per scene, as each scene draws differently (a menu against a field full
  // of pieces); the time to show a frame apart, as it holds the wait for the
  // display.
  void PrintFrameTimes(double wall_seconds) const {
    std::printf("play: %lld frames stepped, %lld drawn, in %.2f s\n", static_cast<long long>(frames_),
                static_cast<long long>(frames_drawn_), wall_seconds);
    std::fputs(frame_times_.Format("play: ").c_str(), stdout);
    std::fflush(stdout);
  }

  const PlayOptions& options_;
  GlWindow& display_;
  platform::Engine& engine_;
  const std::vector<std::function<void(platform::Engine&)>>& before_frame_;
  const std::vector<std::function<bool(platform::Engine&)>>& after_frame_;
  const std::vector<std::function<void(float, float)>>& paint_overlays_;
  const std::vector<std::function<bool(const SDL_Event&)>>& window_events_;
  const std::function<int(platform::Engine&)>& frames_this_turn_;
  const std::function<bool()>& restart_wanted_;
  bool restarting_ = false;
  AdHold ad_hold_;
  std::vector<SDL_Event> held_back_;  // a recorded run's input while an ad holds it
  SceneRenderer renderer_;
  OverviewCamera overview_;
  GameView game_view_;
  UiPainter painter_;
  WayOverlay way_;
  InputLayer input_;
  SettingsScreen settings_screen_;
  std::vector<bool> taken_;
  ImVec2 pointer_;
  bool pointer_seen_ = false;
  size_t next_click_ = 0;
  int click_step_ = 0;  // 1: the button goes down next, 2: up next
  bool click_drawn_ = false;
  Click clicking_;
  int exit_code_ = kExitOk;
  Clock::time_point start_, last_step_, last_draw_, next_frame_;
  int64_t frames_ = 0;
  int64_t frames_drawn_ = 0;
  platform::FrameTimeTable frame_times_;
};

// A run recorded here is set up as a replay of it will be: as the headless run.
bool SetUpAsHeadless(const PlayOptions& options) { return !options.replay_path.empty() || !options.record_path.empty(); }

SessionOptions SessionOf(const PlayOptions& options) {
  SessionOptions session;
  session.command = "play";
  session.scenes_dir = options.scenes_dir;
  session.assets_dir = options.assets_dir;
  session.scene = options.scene;
  session.seed = options.seed;
  session.store_path = options.store_path;
  session.settings_path = options.settings_path;
  // As the headless run hears them, so the recording meets the same ads at the same frames.
  session.ads_on_main_thread = SetUpAsHeadless(options);
  session.played_script = options.replay_path.empty() ? options.input_script : options.replay_path;
  session.keep_recording = !options.record_path.empty();
  session.name_build_list = false;
  return session;
}

}  // namespace

// One game from a fresh engine to its end. It lives on the heap, not in a
// function's frame, so a page's loop (the browser's, turn by turn) holds it
// as the desktop's does.
struct WindowRunner::Game : SessionSteps {
  explicit Game(WindowRunner& runner)
      : runner(runner), options(runner.options_), session(SessionOf(options), std::cerr) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  // The loop goes first, then what holds on to the engine, then the engine.
  ~Game() override {
    loop.reset();
    for (auto& hook : runner.before_engine_ends) hook(engine);
  }

  // The player's settings file (not for a replay or a recording, which are
  // set up as the headless run is), under a --settings file.
  void UnderSettingsFile(platform::Settings& settings) override {
    user = std::make_unique<platform::UserSettings>(platform::UserSettingsPath());
    const platform::UserSettings::LoadReport report = user->Load();
    if (!report.error.empty()) std::cerr << report.error << "\n";
    for (const std::string& warning : report.warnings) std::cerr << warning << "\n";
    if (!SetUpAsHeadless(options)) user->ApplyTo(settings);
  }

  void OverSettingsFile(platform::Settings& settings) override {
    if (!options.quality.empty()) settings.Set(kGraphicsQualityKey, options.quality);
  }

  void AddDevices(platform::Engine& engine, const std::shared_ptr<const platform::SceneLibrary>& scenes) override {
    engine.Service<platform::App>().set_use_system_opener(options.open_browser);
    if (!options.audio) return;
    auto sound = std::make_shared<platform::SdlAudioBackend>([scenes](const std::string& name) {
      auto clip = std::dynamic_pointer_cast<platform::AudioClip>(scenes->assets().Find(name));
      return clip ? clip->ResolvedPath() : std::string();
    });
    // Without a sound device the game plays on silently, as headless.
    if (sound->is_open()) engine.Provide<platform::AudioBackend>(sound);
  }

  // What the hooks add (the autopilot writes input at the frame's start)
  // comes after the input and before the UI dispatch that reads it.
  void AddPlayers(platform::Engine& engine) override {
    for (auto& hook : runner.before_first_scene) hook(engine);
  }

  WindowRunner& runner;
  const PlayOptions& options;
  GameSession session;
  platform::Engine& engine = session.engine();
  std::unique_ptr<platform::UserSettings> user;
  std::unique_ptr<FrameLoop> loop;
  int failure = kExitOk;  // a turn that threw: the run ends with this code
};

WindowRunner::WindowRunner(PlayOptions options) : options_(std::move(options)) {}

WindowRunner::~WindowRunner() = default;

int WindowRunner::Prepare() {
  const bool replaying = !options_.replay_path.empty();
  const bool as_headless = replaying || !options_.record_path.empty();
  if (replaying && !options_.input_script.empty()) {
    std::cerr << "play: --replay plays a recording on its own, without --input\n";
    return kExitBadArguments;
  }
  // The headless run's frame: --fps 60.
  if (as_headless && options_.fixed_step <= 0.0) options_.fixed_step = 1.0 / 60.0;
  if (options_.fast && options_.fixed_step <= 0.0) {
    std::cerr << "play: --fast needs --step, so every frame is the same length of game time\n";
    return kExitBadArguments;
  }
  display_ = std::make_unique<GlWindow>();
  if (const std::string error = OpenDisplay(*display_, options_); !error.empty()) {
    std::cerr << "play: no window: " << error << "\n";
    return kExitFailure;
  }
  // The ad screen is not in a recording: it is answered as the headless player answers it.
  if (as_headless) {
    before_frame.insert(before_frame.begin(), [](platform::Engine& e) {
      if (auto* screen = e.TryService<platform::ads::AdScreen>()) AnswerAdScreen(*screen);
    });
  }
  return kExitOk;
}

bool WindowRunner::StartGame(int& code) {
  game_ = std::make_unique<Game>(*this);
  try {
    code = SetUpGame(*game_);
  } catch (const NoGraphics& e) {
    std::cerr << "play: no window: " << e.what() << "\n";
    code = kExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "play failed: " << e.what() << "\n";
    code = kExitFailure;
  }
  if (code == kExitOk) return true;
  game_.reset();
  return false;
}

int WindowRunner::SetUpGame(Game& game) {
  if (const auto refused = game.session.SetUp(game)) return *refused;
  game.session.LoadFirstScene();
  try {
    game.loop = std::make_unique<FrameLoop>(options_, *display_, game.engine, before_frame, after_frame, paint_overlays,
                                            window_events, frames_this_turn, restart_wanted, *game.user);
  } catch (const std::exception& e) {
    throw NoGraphics(e.what());  // a GL that cannot run our shaders is no window for the game
  }
  game.loop->Begin();
  return kExitOk;
}

bool WindowRunner::TurnGame() {
  try {
    return game_->loop->Turn();
  } catch (const std::exception& e) {
    std::cerr << "play failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "play failed: an unknown error\n";
  }
  game_->failure = kExitFailure;
  return false;
}

int WindowRunner::EndGame(bool& again) {
  Game& game = *game_;
  again = false;
  int code = game.failure;
  if (code == kExitOk) {
    try {
      code = EndPlayedGame(game, again);
    } catch (const std::exception& e) {
      std::cerr << "play failed: " << e.what() << "\n";
      code = kExitFailure;
    }
  }
  game_.reset();
  return code;
}

int WindowRunner::EndPlayedGame(Game& game, bool& again) {
  int code = game.loop->Finish();
  again = game.loop->restarting();
  platform::InputScript& script = game.engine.Service<platform::InputScript>();
  // However the run ended (closed, --quit-after, the autopilot giving up), its replay ends there too.
  if (!game.engine.Service<platform::App>().quit_requested()) script.RecordEnd();
  if (!options_.record_path.empty()) {
    if (const std::string error = game.session.SaveRecording(options_.record_path); !error.empty()) {
      std::cerr << "play: " << error << "\n";
      code = WorseExit(code, kExitOutputNotWritten);
    }
  }
  if (game.session.ProgressLost()) {
    std::cerr << "play: the progress of this run is not kept in " << options_.store_path << "\n";
    code = WorseExit(code, kExitOutputNotWritten);
  }
  return code;
}

int WindowRunner::Finished(int code) {
  display_.reset();
  return finish ? finish(code) : code;
}

}  // namespace farmapp::window
