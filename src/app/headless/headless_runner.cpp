#include "app/headless/headless_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "app/cli/exit_codes.h"
#include "app/session/ad_front.h"
#include "app/session/game_session.h"
#include "app/tools/autopilot/autopilot.h"
#include "app/tools/level_watch.h"
#include "app/tools/run_summary.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/ui/input_script.h"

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

SessionOptions SessionOf(const RunOptions& options) {
  SessionOptions session;
  session.command = "run";
  session.scenes_dir = options.scenes_dir;
  session.assets_dir = options.assets_dir;
  session.scene = options.scene;
  session.seed = options.seed;
  session.store_path = options.store_path;
  session.settings_path = options.settings_path;
  session.ads_on_main_thread = true;
  session.played_script = options.replay_path;
  session.keep_recording = !options.record_path.empty();
  return session;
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
struct HeadlessRunner::State : platform::EngineSystem, SessionSteps {
  const RunOptions& options;
  std::ostream& out;  // the run's report: scene loads, level lines, the closing line
  std::ostream& err;  // the log, the run's own errors and warnings
  GameSession session;
  platform::Engine& engine = session.engine();
  const std::vector<std::function<void(platform::Engine&)>>& before_first_scene;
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
  bool progress_lost = false;
  AdHold ad_hold;
  std::vector<int> asked;  // the levels to complete, in order
  LevelWatch watch;
  int64_t frames = 0;
  const std::chrono::steady_clock::time_point wall_start = std::chrono::steady_clock::now();

  State(const RunOptions& run_options, std::ostream& report, std::ostream& errors_stream,
        const std::vector<std::function<void(platform::Engine&)>>& first_scene_hooks)
      : options(run_options),
        out(report),
        err(errors_stream),
        session(SessionOf(run_options), errors_stream),
        before_first_scene(first_scene_hooks),
        watch([this](const std::string& line) { Print(line); }, run_options.map_path) {
    engine.AddSystem(this);
    watch.set_hash_every(run_options.hash_every);
    platform::Log::SetEcho(false);
    listener = platform::Log::AddListener([this](const platform::LogLine& line) {
      if (line.level == platform::LogLevel::Error) ++errors;
      if (line.level == platform::LogLevel::Warning) ++warnings;
      PrintTo(err, std::string(LevelName(line.level)) + ": " + line.text);
    });
  }
  ~State() override {
    Shutdown();
    platform::Log::RemoveListener(listener);
    platform::Log::SetEcho(true);
  }

  // Tears the scenes down while the log still goes to the run's output: what
  // the game logs then belongs to the run too.
  void Shutdown() {
    if (!session.has_engine()) return;
    autopilot.reset();
    engine.RemoveSystem(this);
    session.EndEngine();
  }

  void BeginFrame() override { game_time = engine.time().time; }

  void Print(const std::string& text) { PrintTo(out, text); }
  // Each line is flushed as it is written, so the two streams sent to one
  // place (2>&1) keep the run's order.
  void PrintTo(std::ostream& stream, const std::string& text) {
    std::lock_guard lock(out_mutex);
    stream << TimeStamp(game_time.load()) << " " << text << "\n" << std::flush;
  }

  bool playing() const { return options.autopilot || !options.replay_path.empty(); }

  // The autopilot goes after the input and its script, before the UI
  // dispatch of what they wrote: the order of the frame's first steps.
  void AddPlayers(platform::Engine&) override {
    if (options.level >= 0) asked.push_back(options.level);
    if (options.campaign)
      for (int level = 0; level < kLevelCount; ++level) asked.push_back(level);
    if (options.autopilot) {
      AutopilotPlan plan;
      plan.levels = asked;
      plan.skip_cutscenes = options.skip_cutscenes;
      autopilot = std::make_unique<Autopilot>(engine, std::move(plan));
    }
  }

  void BeforeFirstScene(platform::Engine&) override {
    engine.on_scene_loaded = [this](const platform::Scene& scene) { SceneLoaded(scene); };
    for (auto& hook : before_first_scene) hook(engine);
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

  RunEnd PlayFrames(const std::vector<std::function<bool(platform::Engine&)>>& hooks) {
    const int64_t frame_limit = options.frames >= 0 ? options.frames : (playing() ? -1 : 600);
    session.LoadFirstScene();
    const float frame_time = static_cast<float>(1.0 / options.fps);
    while (true) {
      if (scene_failed) return RunEnd::SceneFailed;
      if (frame_limit >= 0 && frames >= frame_limit) return RunEnd::FrameLimit;
      // Between frames, as a player's taps come: a finger on the close
      // control once it works, on the consent choice, through the UI as any
      // touch (unless the played recording holds a person's own answers).
      // Under a primary ad that pauses the app no frame is stepped; only the
      // ad's clock runs on.
      if (session.runner_answers_ads()) TapAdAnswer(engine);
      const bool held = ad_hold.Holds(engine, frame_time);
      if (!held) {
        engine.Step(frame_time);
        ++frames;
        watch.AfterFrame(engine);
      }
      // A replayed recording may end under an ad, in a held turn.
      if (const auto* app = engine.TryService<platform::App>(); app && app->quit_requested())
        return RunEnd::QuitRequested;
      if (held) continue;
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
    if (end == RunEnd::AutopilotGaveUp) PrintTo(err, "run: " + autopilot->gave_up_reason());
    if (end == RunEnd::TimeLimit) PrintTo(err, "run: the game time limit was reached");
  }

  void WriteRecording(int& code) {
    if (options.record_path.empty()) return;
    if (const std::string error = session.SaveRecording(options.record_path); !error.empty()) {
      err << "run: " << error << "\n";
      code = WorseExit(code, kExitOutputNotWritten);
    }
  }

  // A map that could not be drawn, and progress a run given --store PATH
  // could not keep (the store has said why), fail the run's outputs.
  // The store goes with the engine, so this is asked before the teardown.
  void CheckOutputs(int& code) {
    progress_lost = session.ProgressLost();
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
    summary.hash_every = options.hash_every;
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
        << "\n"
        << std::flush;
    if (!watch.map_error().empty()) err << "run: " << watch.map_error() << "\n";
    if (progress_lost) err << "run: the progress of this run is not kept in " << options.store_path << "\n";
    if (!options.summary_json.empty()) {
      std::string error;
      if (!WriteSummaryJson(summary, options.summary_json, &error)) {
        err << "run: " << error << "\n";
        code = WorseExit(code, kExitOutputNotWritten);
      }
    }
    return code;
  }
};

HeadlessRunner::HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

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
  else if (o.hash_every < 0) bad = "--hash-every must be 0 or more";
  if (bad) {
    err_ << "run: " << bad << "\n";
    return kExitBadArguments;
  }
  try {
    return RunLoaded();
  } catch (const std::exception& e) {
    err_ << "run failed: " << e.what() << "\n";
    return kExitFailure;
  }
}

int HeadlessRunner::RunLoaded() {
  state_ = std::make_unique<State>(options_, out_, err_, before_first_scene);
  State& run = *state_;
  if (const auto refused = run.session.SetUp(run)) return *refused;
  const RunEnd end = run.PlayFrames(after_frame);
  run.watch.Finish(run.engine);
  int code = run.ExitCode();
  run.SayWhyItEnded(end);
  run.WriteRecording(code);
  run.CheckOutputs(code);
  return run.Report(code);
}

}  // namespace farmapp
