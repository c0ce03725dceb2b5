#include "app/headless_runner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "app/exit_codes.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"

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
  if (!(options_.fps > 0.0) || options_.frames < 0) {
    out_ << "run: --fps must be above 0 and --frames 0 or more\n";
    return kExitBadArguments;
  }
  try {
    state_ = std::make_unique<State>(out_);
    platform::Engine& engine = state_->engine;
    engine.random().Seed(options_.seed);

    std::shared_ptr<const platform::SceneLibrary> scenes;
    try {
      scenes = platform::InstallSceneFiles(engine, options_.scenes_dir);
    } catch (const platform::SceneLoadFailure& failure) {
      for (const auto& e : failure.errors()) out_ << e.ToString() << "\n";
      out_ << "run: the scene files of " << options_.scenes_dir << " do not load\n";
      return kExitScenesDoNotLoad;
    }

    std::string first = options_.scene;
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

    engine.LoadSceneNow(first);
    const float frame_time = static_cast<float>(1.0 / options_.fps);
    int frames = 0;
    while (!state_->scene_failed && frames < options_.frames) {
      engine.Step(frame_time);
      ++frames;
      if (const auto* app = engine.TryService<platform::App>(); app && app->quit_requested()) break;
      bool go_on = true;
      for (auto& hook : after_frame) go_on = hook(engine) && go_on;
      if (!go_on) break;
    }

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine.time().time);
    const std::string last_scene = engine.ActiveScene().name();
    state_->Shutdown();
    out_ << "run: " << frames << " frames, " << seconds << " s of game time, scene \"" << last_scene
         << "\"; scene loads: " << state_->scene_loads << ", errors logged: " << state_->errors
         << ", warnings logged: " << state_->warnings << "\n";
    return state_->scene_failed ? kExitScenesDoNotLoad : kExitOk;
  } catch (const std::exception& e) {
    out_ << "run failed: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace farmapp
