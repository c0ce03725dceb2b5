#include "app/headless_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/autopilot/autopilot.h"
#include "app/exit_codes.h"
#include "app/level_watch.h"
#include "app/run_summary.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/ad_simulation.h"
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

// The player's answers to what the ad networks put over the game: a full-
// screen ad is closed with its close control, the consent form answered.
// Part of the headless front end in every mode (a replay too), since the
// networks' screens are not in the input recording.
class AdScreenAnswers : public platform::EngineSystem {
 public:
  explicit AdScreenAnswers(platform::Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
  ~AdScreenAnswers() override { engine_.RemoveSystem(this); }
  void BeginFrame() override {
    // The networks' screen exists once the game has made the ad simulation.
    if (!engine_.TryService<platform::ads::AdSimulation>()) return;
    platform::ads::AdScreen& screen = engine_.Service<platform::ads::AdScreen>();
    if (screen.OpenFullScreenAd()) screen.CloseFullScreenAd(platform::ads::AdCloseChoice::Skipped);
    if (screen.OpenConsentForm()) screen.AnswerConsentForm(platform::ads::ConsentAnswer::Consent);
  }

 private:
  platform::Engine& engine_;
};

struct HeadlessRunner::State : platform::EngineSystem {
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
  std::unique_ptr<AdScreenAnswers> ad_answers;

  explicit State(std::ostream& stream) : out(stream) {
    engine.AddSystem(this);
    platform::Log::SetEcho(false);
    listener = platform::Log::AddListener([this](const platform::LogLine& line) {
      if (line.level == platform::LogLevel::Error) ++errors;
      if (line.level == platform::LogLevel::Warning) ++warnings;
      Print(std::string(LevelName(line.level)) + ": " + line.text);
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
    if (!owned_engine) return;
    autopilot.reset();
    ad_answers.reset();
    engine.RemoveSystem(this);
    owned_engine.reset();
  }

  void BeginFrame() override { game_time = engine.time().time; }

  void Print(const std::string& text) {
    std::lock_guard lock(out_mutex);
    out << TimeStamp(game_time.load()) << " " << text << "\n";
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
  if (!(o.fps > 0.0)) bad = "--fps must be above 0";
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
  const RunOptions& o = options_;
  const auto wall_start = std::chrono::steady_clock::now();
  state_ = std::make_unique<State>(out_);
  platform::Engine& engine = state_->engine;
  engine.random().Seed(o.seed);

  // Settings first: the store's place and the ad simulation read them.
  platform::Settings& settings = engine.Service<platform::Settings>();
  // The networks' own threads would make two runs of one seed log in a
  // different order; a headless run hears them on the main thread unless the
  // settings ask otherwise.
  settings.Set("ads.sim.primary.thread.init", std::string("main"));
  if (!o.settings_path.empty()) {
    std::string error;
    if (!settings.LoadFile(o.settings_path, &error)) {
      out_ << "run: " << error << "\n";
      return kExitScenesDoNotLoad;
    }
  }
  std::shared_ptr<const platform::SceneLibrary> scenes;
  try {
    scenes = platform::InstallSceneFiles(engine, o.scenes_dir);
  } catch (const platform::SceneLoadFailure& failure) {
    for (const auto& e : failure.errors()) out_ << e.ToString() << "\n";
    out_ << "run: the scene files of " << o.scenes_dir << " do not load\n";
    return kExitScenesDoNotLoad;
  }
  const std::filesystem::path assets = std::filesystem::path(o.scenes_dir).parent_path() / "assets";
  platform::AudioClip::SetAssetsRoot(assets.string());
  platform::store::ProvideForRun(engine, o.store_path);

  std::string first = o.scene;
  const std::vector<std::string>& list = scenes->build_list();
  if (first.empty()) {
    first = list.front();
  } else if (std::find(list.begin(), list.end(), first) == list.end()) {
    const size_t index = IsWholeNumber(first) ? std::stoul(first) : list.size();
    if (index >= list.size()) {
      std::string names;
      for (const auto& n : list) names += (names.empty() ? "" : ", ") + n;
      out_ << "run: no scene \"" << first << "\" in the build list (" << names << ")\n";
      return kExitBadArguments;
    }
    first = list[index];
  }

  // The order of the frame's first steps: input, the script or replay, the
  // autopilot, then the UI dispatch of what they wrote.
  engine.Service<platform::Input>();
  platform::InputScript& script = engine.Service<platform::InputScript>();
  if (!o.replay_path.empty()) {
    std::string error;
    if (!script.LoadFile(o.replay_path, &error)) {
      out_ << "run: " << error << "\n";
      return kExitBadArguments;
    }
  }
  std::vector<int> asked;
  if (o.level >= 0) asked.push_back(o.level);
  if (o.campaign)
    for (int level = 0; level < kLevelCount; ++level) asked.push_back(level);
  if (o.autopilot) {
    AutopilotPlan plan;
    plan.levels = asked;
    plan.skip_cutscenes = o.skip_cutscenes;
    state_->autopilot = std::make_unique<Autopilot>(engine, std::move(plan));
  }
  engine.Service<platform::UISystem>();
  state_->ad_answers = std::make_unique<AdScreenAnswers>(engine);

  engine.on_scene_loaded = [this](const platform::Scene& scene) {
    State& s = *state_;
    s.game_time = s.engine.time().time;
    const std::string error = s.engine.TakeSceneLoadError();
    if (!error.empty()) {
      s.scene_failed = true;  // the engine has logged why
      return;
    }
    ++s.scene_loads;
    s.Print("scene \"" + scene.name() + "\" loaded (build index " + std::to_string(scene.buildIndex()) +
            ", frame " + std::to_string(s.engine.time().frameCount) + ")");
  };
  for (auto& hook : before_first_scene) hook(engine);

  LevelWatch watch([this](const std::string& line) { state_->Print(line); }, o.map_path);
  const bool playing = o.autopilot || !o.replay_path.empty();
  const int64_t frame_limit = o.frames >= 0 ? o.frames : (playing ? -1 : 600);
  // An autopilot run always ends: a level takes at most its countdown and the menus around it.
  double time_limit = o.max_seconds;
  if (time_limit <= 0.0 && playing) time_limit = 1200.0 * static_cast<double>(std::max<size_t>(asked.size(), 1));

  engine.LoadSceneNow(first);
  const float frame_time = static_cast<float>(1.0 / o.fps);
  int64_t frames = 0;
  std::string ended_because;
  while (!state_->scene_failed && (frame_limit < 0 || frames < frame_limit)) {
    engine.Step(frame_time);
    ++frames;
    watch.AfterFrame(engine);
    if (const auto* app = engine.TryService<platform::App>(); app && app->quit_requested()) break;
    bool go_on = true;
    for (auto& hook : after_frame) go_on = hook(engine) && go_on;
    if (!go_on) break;
    if (state_->autopilot && state_->autopilot->gave_up()) {
      ended_because = state_->autopilot->gave_up_reason();
      break;
    }
    // A level run ends at its outcome panel, a campaign when "Next" after its last level has brought the menu back.
    if (o.level >= 0 && watch.outcomes() >= 1) break;
    if (o.campaign && ((watch.outcomes() >= asked.size() && watch.menu_after_last_outcome()) ||
                       (!watch.results().empty() && watch.results().back().outcome == "failed"))) {
      break;
    }
    if (!o.autopilot && !o.replay_path.empty() && asked.empty() && script.finished() && watch.outcome_showing()) break;
    if (time_limit > 0.0 && engine.time().time >= time_limit) {
      ended_because = "the game time limit was reached";
      break;
    }
  }
  watch.Finish(engine);

  int code = state_->scene_failed ? kExitScenesDoNotLoad : kExitOk;
  if (code == kExitOk && !asked.empty()) {
    // Every level asked for, completed, in order.
    size_t next = 0;
    for (const LevelResult& r : watch.results())
      if (next < asked.size() && r.level == asked[next] && r.outcome == "complete") ++next;
    if (next < asked.size()) code = kExitFailure;
  }
  if (!ended_because.empty()) state_->Print("run: " + ended_because);

  if (!o.record_path.empty()) {
    std::string error;
    if (!script.SaveRecording(o.record_path, &error)) {
      out_ << "run: " << error << "\n";
      code = code == kExitOk ? kExitFailure : code;
    }
  }
  RunSummary summary;
  summary.levels = watch.results();
  summary.game_seconds = engine.time().time;
  summary.frames = frames;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", engine.time().time);
  const std::string last_scene = engine.ActiveScene().name();
  state_->Shutdown();
  summary.errors = state_->errors;
  summary.warnings = state_->warnings;
  summary.exit_code = code;
  summary.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  out_ << "run: " << frames << " frames, " << seconds << " s of game time, scene \"" << last_scene
       << "\"; scene loads: " << state_->scene_loads << ", errors logged: " << state_->errors
       << ", warnings logged: " << state_->warnings << "\n";
  if (!watch.map_error().empty()) out_ << "run: " << watch.map_error() << "\n";
  if (!o.summary_json.empty()) {
    std::string error;
    if (!WriteSummaryJson(summary, o.summary_json, &error)) out_ << "run: " << error << "\n";
  }
  return code;
}

}  // namespace farmapp
