#include "app/headless/headless_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app/session/ad_front.h"
#include "app/tools/autopilot/autopilot.h"
#include "app/session/button_keys.h"
#include "app/session/data_folders.h"
#include "app/cli/exit_codes.h"
#include "app/session/kept_progress.h"
#include "app/tools/level_watch.h"
#include "app/tools/run_summary.h"
#include "platform/ads/ad_screen.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/store/run_store.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

std::string TimeStamp(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "[%9.3f]", seconds);
  return text;
}

const char* LevelName(platform::LogLevel level) {
  switch (level) {
    case platform::LogLevel::Info: return "info";
    case platform::LogLevel::Warning: return "warning";
    case platform::LogLevel::Error: return "error";
  }
  return "log";
}

bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
}

}  // namespace

// Why the frame loop stopped.
enum class RunEnd {
  FrameLimit,       // --frames, or a plain run's 600
  SceneFailed,      // a scene did not load
  QuitRequested,    // the game asked to quit
  HookStopped,      // an after-frame hook said stop
  AutopilotGaveUp,  // a level of the plan could not be started, or failed
  LevelOver,        // --level: its outcome panel showed
  CampaignOver,     // the menu is back after the last level, or a level failed
  ReplayOver,       // the recording is played out and an outcome shows
  TimeLimit,        // --max-seconds, or the autopilot's own limit
};

// One run: the engine, what plays it, what watches it, and the steps from
// loading the scene files to the last line of the report.
struct HeadlessRunner::State : platform::EngineSystem {
  const RunOptions& options;
  std::unique_ptr<platform::Engine> owned_engine = std::make_unique<platform::Engine>();
  platform::Engine& engine = *owned_engine;
  std::ostream& out;
  // Log lines may come from the ad networks' threads: the output is locked
  // and the game time they are stamped with is a copy the frame loop keeps.
  std::mutex out_mutex;
  std::atomic<double> game_time{0.0};
  std::atomic<int64_t> errors{0};
  std::atomic<int64_t> warnings{0};
  int listener = 0;
  bool scene_failed = false;
  int scene_loads = 0;
  std::unique_ptr<Autopilot> autopilot;
  const platform::KeyValueStore* store = nullptr;  // the engine's; gone once it is shut down
  bool progress_lost = false;
  platform::ads::AdScreen* ad_screen = nullptr;
  AdHold ad_hold;
  std::shared_ptr<const platform::SceneLibrary> scenes;
  std::vector<int> asked;  // the levels to complete, in order
  LevelWatch watch;
  int64_t frames = 0;
  const std::chrono::steady_clock::time_point wall_start = std::chrono::steady_clock::now();

  State(const RunOptions& run_options, std::ostream& stream)
      : options(run_options), out(stream), watch([this](const std::string& line) { Print(line); }, run_options.map_path) {
    engine.AddSystem(this);
    platform::Log::SetEcho(false);
    listener = platform::Log::AddListener([this](const platform::LogLine& line) {
      if (line.level == platform::LogLevel::Error) ++errors;
      if (line.level == platform::LogLevel::Warning) ++warnings;
      Print(std::string(LevelName(line.level)) + ": " + line.text);
    });
    engine.random().Seed(options.seed);
  }
  ~State() override {
    Shutdown();
    platform::Log::RemoveListener(listener);
    platform::Log::SetEcho(true);
  }

  // Tears the scenes down while the log still goes to the run's output: what
  // the game logs then belongs to the run too.
  void Shutdown() {
    if (!owned_engine) return;
    autopilot.reset();
    engine.RemoveSystem(this);
    owned_engine.reset();
  }

  void BeginFrame() override { game_time = engine.time().time; }

  void Print(const std::string& text) {
    std::lock_guard lock(out_mutex);
    out << TimeStamp(game_time.load()) << " " << text << "\n";
  }

  bool playing() const { return options.autopilot || !options.replay_path.empty(); }

  // Settings first: the store's place and the ad simulation read them.
  std::optional<int> LoadSettingsAndScenes() {
    platform::Settings& settings = engine.Service<platform::Settings>();
    // The networks' own threads would make two runs of one seed log in a
    // different order; a headless run hears them on the main thread unless
    // the settings ask otherwise.
    settings.Set("ads.sim.primary.thread.init", std::string("main"));
    if (!options.settings_path.empty()) {
      std::string error;
      if (!settings.LoadFile(options.settings_path, &error)) {
        out << "run: " << error << "\n";
        return kExitBadArguments;
      }
    }
    try {
      scenes = platform::InstallSceneFiles(engine, options.scenes_dir);
    } catch (const platform::SceneLoadFailure& failure) {
      for (const auto& e : failure.errors()) out << e.ToString() << "\n";
      out << "run: the scene files of " << options.scenes_dir << " do not load\n";
      return kExitScenesDoNotLoad;
    }
    platform::AudioClip::SetAssetsRoot(AssetsFolder(options.scenes_dir, options.assets_dir));
    store = &platform::store::ProvideForRun(engine, options.store_path);
    return std::nullopt;
  }

  // --scene names a scene of the build list or its index; none: the first.
  std::optional<int> PickFirstScene(std::string& first) const {
    first = options.scene;
    const std::vector<std::string>& list = scenes->build_list();
    if (first.empty()) {
      first = list.front();
    } else if (std::find(list.begin(), list.end(), first) == list.end()) {
      const size_t index = IsWholeNumber(first) ? std::stoul(first) : list.size();
      if (index >= list.size()) {
        std::string names;
        for (const auto& n : list) names += (names.empty() ? "" : ", ") + n;
        out << "run: no scene \"" << first << "\" in the build list (" << names << ")\n";
        return kExitBadArguments;
      }
      first = list[index];
    }
    return std::nullopt;
  }

  // The order of the frame's first steps: input, the script or replay, the
  // autopilot, then the UI dispatch of what they wrote.
  std::optional<int> InstallPlayers() {
    // Keys in a script or replay mean what the settings bind them to.
    engine.Service<platform::Input>().bindings().Load(engine.Service<platform::Settings>());
    platform::InputScript& script = engine.Service<platform::InputScript>();
    script.KeepRecording(!options.record_path.empty());
    if (!options.replay_path.empty()) {
      std::string error;
      if (!script.LoadFile(options.replay_path, &error)) {
        out << "run: " << error << "\n";
        return kExitBadArguments;
      }
    }
    if (options.level >= 0) asked.push_back(options.level);
    if (options.campaign)
      for (int level = 0; level < kLevelCount; ++level) asked.push_back(level);
    if (options.autopilot) {
      AutopilotPlan plan;
      plan.levels = asked;
      plan.skip_cutscenes = options.skip_cutscenes;
      autopilot = std::make_unique<Autopilot>(engine, std::move(plan));
    }
    engine.Service<platform::UISystem>();
    InstallButtonKeys(engine);
    // The networks' screen over the UI, made from the settings read above.
    // The run's player answers it in every mode (a replay too: the ad screen
    // is not in the input recording).
    ad_screen = &InstallAdScreen(engine);
    // A recording made in the window has the game going to the background in it.
    TellAdsAppStateFromScript(engine);
    engine.on_scene_loaded = [this](const platform::Scene& scene) { SceneLoaded(scene); };
    return std::nullopt;
  }

  void SceneLoaded(const platform::Scene& scene) {
    game_time = engine.time().time;
    const std::string error = engine.TakeSceneLoadError();
    if (!error.empty()) {
      scene_failed = true;  // the engine has logged why
      return;
    }
    ++scene_loads;
    Print("scene \"" + scene.name() + "\" loaded (build index " + std::to_string(scene.buildIndex()) + ", frame " +
          std::to_string(engine.time().frameCount) + ")");
  }

  RunEnd PlayFrames(const std::string& first, const std::vector<std::function<bool(platform::Engine&)>>& hooks) {
    const int64_t frame_limit = options.frames >= 0 ? options.frames : (playing() ? -1 : 600);
    engine.LoadSceneNow(first);
    const float frame_time = static_cast<float>(1.0 / options.fps);
    while (true) {
      if (scene_failed) return RunEnd::SceneFailed;
      if (frame_limit >= 0 && frames >= frame_limit) return RunEnd::FrameLimit;
      // Between frames, as a player's taps come: a finger on the close
      // control once it works, on the consent choice, through the UI as any
      // touch. Under a primary ad that pauses the app no frame is stepped;
      // only the ad's clock runs on.
      TapAdAnswer(engine);
      if (ad_hold.Holds(engine, frame_time)) continue;
      engine.Step(frame_time);
      ++frames;
      watch.AfterFrame(engine);
      if (const auto* app = engine.TryService<platform::App>(); app && app->quit_requested()) return RunEnd::QuitRequested;
      bool go_on = true;  // every hook sees every frame, even after one has said stop
      for (auto& hook : hooks) go_on = hook(engine) && go_on;
      if (!go_on) return RunEnd::HookStopped;
      if (const std::optional<RunEnd> end = PlayEnded()) return *end;
    }
  }

  // An autopilot run always ends: a level takes at most its countdown and the menus around it.
  double TimeLimit() const {
    if (options.max_seconds > 0.0 || !playing()) return options.max_seconds;
    return 1200.0 * static_cast<double>(std::max<size_t>(asked.size(), 1));
  }

  // The end rules of a played run, looked at after every frame.
  std::optional<RunEnd> PlayEnded() const {
    if (autopilot && autopilot->gave_up()) return RunEnd::AutopilotGaveUp;
    // A level run ends at its outcome panel, a campaign when "Next" after its
    // last level has brought the menu back, or at a failure.
    if (options.level >= 0 && watch.outcomes() >= 1) return RunEnd::LevelOver;
    if (options.campaign) {
      const bool all_played = watch.outcomes() >= asked.size() && watch.menu_after_last_outcome();
      const bool failed = !watch.results().empty() && watch.results().back().outcome == LevelOutcome::Failed;
      if (all_played || failed) return RunEnd::CampaignOver;
    }
    const bool plain_replay = !options.autopilot && !options.replay_path.empty() && asked.empty();
    if (plain_replay && engine.Service<platform::InputScript>().finished() && watch.outcome_showing())
      return RunEnd::ReplayOver;
    const double limit = TimeLimit();
    if (limit > 0.0 && engine.time().time >= limit) return RunEnd::TimeLimit;
    return std::nullopt;
  }

  // Every level asked for, completed, in order.
  int ExitCode() const {
    if (scene_failed) return kExitScenesDoNotLoad;
    size_t next = 0;
    for (const LevelResult& r : watch.results())
      if (next < asked.size() && r.level == asked[next] && r.outcome == LevelOutcome::Complete) ++next;
    return next < asked.size() ? kExitFailure : kExitOk;
  }

  void SayWhyItEnded(RunEnd end) {
    if (end == RunEnd::AutopilotGaveUp) Print("run: " + autopilot->gave_up_reason());
    if (end == RunEnd::TimeLimit) Print("run: the game time limit was reached");
  }

  void WriteRecording(int& code) {
    if (options.record_path.empty()) return;
    std::string error;
    if (!engine.Service<platform::InputScript>().SaveRecording(options.record_path, &error)) {
      out << "run: " << error << "\n";
      code = WorseExit(code, kExitOutputNotWritten);
    }
  }

  // A map that could not be drawn, and progress a run given --store PATH
  // could not keep (the store has said why), fail the run's outputs.
  // The store goes with the engine, so this is asked before the teardown.
  void CheckOutputs(int& code) {
    progress_lost = store && ProgressNotKept(options.store_path, *store);
    if (!watch.map_error().empty()) code = WorseExit(code, kExitOutputNotWritten);
    if (progress_lost) code = WorseExit(code, kExitOutputNotWritten);
  }

  // The closing line and the summary; the scenes are torn down first, so
  // what they log is counted.
  int Report(int code) {
    RunSummary summary;
    summary.levels = watch.results();
    summary.game_seconds = engine.time().time;
    summary.frames = frames;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine.time().time);
    const std::string last_scene = engine.ActiveScene().name();
    Shutdown();
    summary.errors = errors;
    summary.warnings = warnings;
    summary.exit_code = code;
    summary.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    out << "run: " << frames << " frames, " << seconds << " s of game time, scene \"" << last_scene
        << "\"; scene loads: " << scene_loads << ", errors logged: " << errors << ", warnings logged: " << warnings
        << "\n";
    if (!watch.map_error().empty()) out << "run: " << watch.map_error() << "\n";
    if (progress_lost) out << "run: the progress of this run is not kept in " << options.store_path << "\n";
    if (!options.summary_json.empty()) {
      std::string error;
      if (!WriteSummaryJson(summary, options.summary_json, &error)) {
        out << "run: " << error << "\n";
        code = WorseExit(code, kExitOutputNotWritten);
      }
    }
    return code;
  }
};

HeadlessRunner::HeadlessRunner(RunOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {}

HeadlessRunner::~HeadlessRunner() = default;

int HeadlessRunner::Run() {
  RunOptions& o = options_;
  if (o.level >= 0 || o.campaign) {
    if (o.replay_path.empty()) o.autopilot = true;  // a level is picked by the autopilot, or by the replay
  }
  const char* bad = nullptr;
  if (!(o.fps >= 1.0 && o.fps <= 1000.0)) bad = "--fps must be a number from 1 to 1000";
  else if (o.frames < -1) bad = "--frames must be 0 or more";
  else if (o.level >= kLevelCount || o.level < -1) bad = "--level must be a level index from 0 to 23";
  else if (o.level >= 0 && o.campaign) bad = "--level and --campaign cannot be used together";
  else if (o.autopilot && !o.replay_path.empty()) bad = "--replay plays a recording without the autopilot";
  else if (o.max_seconds < 0.0) bad = "--max-seconds must be 0 or more";
  if (bad) {
    out_ << "run: " << bad << "\n";
    return kExitBadArguments;
  }
  try {
    return RunLoaded();
  } catch (const std::exception& e) {
    out_ << "run failed: " << e.what() << "\n";
    return kExitFailure;
  }
}

int HeadlessRunner::RunLoaded() {
  state_ = std::make_unique<State>(options_, out_);
  State& run = *state_;
  if (const auto failed = run.LoadSettingsAndScenes()) return *failed;
  std::string first;
  if (const auto failed = run.PickFirstScene(first)) return *failed;
  if (const auto failed = run.InstallPlayers()) return *failed;
  for (auto& hook : before_first_scene) hook(run.engine);
  const RunEnd end = run.PlayFrames(first, after_frame);
  run.watch.Finish(run.engine);
  int code = run.ExitCode();
  run.SayWhyItEnded(end);
  run.WriteRecording(code);
  run.CheckOutputs(code);
  return run.Report(code);
}

}  // namespace farmapp
