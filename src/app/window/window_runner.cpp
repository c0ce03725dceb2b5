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
#include "app/render/scene_renderer.h"
#include "app/render/view_point.h"
#include "app/session/ad_front.h"
#include "app/session/data_folders.h"
#include "app/session/game_session.h"
#include "app/session/language_choice.h"
#include "app/window/assist_settings.h"
#include "app/window/frame_loop.h"
#include "app/window/gl_window.h"
#include "app/window/input_layer.h"
#include "app/window/run_mode.h"
#include "app/window/settings_screen.h"
#include "app/window/ui_painter.h"
#include "platform/ads/ad_screen.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/frame_times.h"
#include "platform/engine.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/input_script.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

struct NoGraphics : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string OpenDisplay(GlWindow& display, const PlayOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string error = display.Open("Farm Driving", options.width, options.height, flags);
  if (error.empty()) error = display.StartUi(options.assets_dir + "/fonts/DejaVuSans.ttf");
  return error;
}

// A run recorded here is set up as a replay of it will be: as the headless run.
bool SetUpAsHeadless(const PlayOptions& options) {
  return !options.replay_path.empty() || !options.record_path.empty();
}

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
  // A person recording their play answers the ads themselves, and the
  // recording keeps those answers for its replay.
  session.player_answers_ads = session.keep_recording && options.player_plays && options.replay_path.empty();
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
    runner.modes_.EndGame(engine);
  }

  // The player's settings file (not for a replay or a recording, which are
  // set up as the headless run is), under a --settings file.
  void UnderSettingsFile(platform::Settings& settings) override {
    user = std::make_unique<platform::UserSettings>(platform::UserSettingsPath());
    const platform::UserSettings::LoadReport report = user->Load();
    if (!report.error.empty()) std::cerr << report.error << "\n";
    for (const std::string& warning : report.warnings) std::cerr << warning << "\n";
    if (!SetUpAsHeadless(options)) {
      user->ApplyTo(settings);
    } else {
      // How large the text is changes only how the game is shown: the player's own in a replay too.
      if (user->values().Has(kTextSizeKey)) settings.CopyKey(user->values(), kTextSizeKey);
      if (options.replay_path.empty()) CopyDriveAssists(user->values(), settings);
    }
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
    // Each voice clip in the language shown, where it has one.
    sound->SetFileChoice([](const std::string& file) { return SpokenClipFile(file, platform::LanguageInUse()); });
    // Without a sound device the game plays on silently, as headless.
    if (sound->is_open()) engine.Provide<platform::AudioBackend>(sound);
  }

  // What the run modes add (the autopilot writes input at the frame's
  // start) comes after the input and before the UI dispatch that reads it.
  void AddPlayers(platform::Engine& engine) override { runner.modes_.StartGame(engine); }

  WindowRunner& runner;
  const PlayOptions& options;
  GameSession session;
  platform::Engine& engine = session.engine();
  std::unique_ptr<platform::UserSettings> user;
  std::unique_ptr<FrameLoop> loop;
  int failure = kExitOk;  // a turn that threw: the run ends with this code
};

WindowRunner::WindowRunner(PlayOptions options, RunModes& modes) : options_(std::move(options)), modes_(modes) {}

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
    game.loop = std::make_unique<FrameLoop>(options_, *display_, game.engine, modes_, *game.user);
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
  game.loop->Finish();
  int code = kExitOk;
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
  return modes_.Finish(code);
}

}  // namespace farmapp::window
