// How the cost of a worked field grows with the field. The generator writes
// copies of the gameplay scene whose two fields (and the harvest levels'
// crops) hold 1, 4, 10 and 20 times the pieces; for level 0 (ploughing) and
// level 4 (harvesting) each copy is played by the autopilot for a minute of
// game time and loaded again and again. Printed per copy: the median wall time
// of a frame and the load's time per object; then the ratio lines, whose goals
// are a frame at 20x within 2x of one at 1x and a load per object at 20x
// within 1.5x of one at 1x. Plain timing rather than Google Benchmark: one row
// is a minute of play, not a loop. `field_growth_bench LEVEL TIMES [frames|loads]`
// runs one row, or one half of it, alone: a row to look at under a profiler.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kSource = FARM_SOURCE_DIR;
constexpr int kTimes[] = {1, 4, 10, 20};
constexpr int kLevels[] = {0, 4};
// Loads of each copy: the small ones take a few milliseconds, so they are
// loaded more often for a median as steady as the big ones'.
constexpr int kLoadsOfTheBiggest = 5;
int LoadsOf(int times) { return std::max(kLoadsOfTheBiggest, kLoadsOfTheBiggest * 20 / times); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A scenes folder like the shipped one with the gameplay scene grown.
fs::path MakeScenes(const fs::path& root, int times) {
  std::string name = "x";
  name += std::to_string(times);  // not "x" + ...: GCC 12 warns falsely on that when inlined
  const fs::path dir = root / name;
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(kSource / "scenes")) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  const std::string command = "python3 '" + (kSource / "scenes/tools/make_sample_scene.py").string() +
                              "' --field-times " + std::to_string(times) + " --out '" +
                              (dir / "SampleScene.scene.json").string() + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "field_growth_bench: the generator failed: %s\n", command.c_str());
    std::exit(1);
  }
  return dir;
}

// The median frame of the level as the autopilot plays it.
double FrameMicros(const fs::path& scenes, int level) {
  farmapp::RunOptions options;
  options.scenes_dir = scenes.string();
  options.assets_dir = (kSource / "assets").string();
  options.store_path = ":memory:";
  // Straight into the gameplay scene, as a level start from the menu: a
  // fresh store would keep level 4 locked.
  options.scene = "SampleScene";
  options.autopilot = true;
  options.level = level;
  options.max_seconds = 60.0;
  std::ostringstream log;
  farmapp::HeadlessRunner runner(options, log);
  runner.before_first_scene.push_back([level](platform::Engine&) { game::MainMenuManager::Level_num = level; });
  std::vector<double> frames;
  Clock::time_point last = Clock::now();
  runner.after_frame.push_back([&](platform::Engine&) {
    const Clock::time_point now = Clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
    return true;
  });
  runner.Run();
  if (log.str().find("level " + std::to_string(level) + ":") == std::string::npos) {
    std::fprintf(stderr, "field_growth_bench: level %d was not played:\n%s", level, log.str().c_str());
    std::exit(1);
  }
  return Median(frames);
}

struct Load {
  size_t objects = 0;
  double micros_per_object = 0.0;
};

// A level start's load of the gameplay scene (the previous copy's unload
// included), after the splash as in the game.
Load LoadMicros(const fs::path& scenes, int level, int times) {
  game::MainMenuManager::Level_num = level;
  platform::LogCapture quiet;
  platform::Engine engine;
  platform::InstallSceneFiles(engine, scenes);
  engine.LoadSceneNow("Splash");
  engine.StepFrames(1, 1.0f / 60.0f);
  std::vector<double> loads;
  Load load;
  for (int i = 0; i < LoadsOf(times); ++i) {
    const Clock::time_point start = Clock::now();
    engine.LoadSceneNow("SampleScene");
    loads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  engine.ForEachObject([&](platform::SceneObject&) { ++load.objects; });
  load.micros_per_object = Median(loads) / static_cast<double>(std::max<size_t>(load.objects, 1));
  return load;
}

// One row, or its frames or its loads only, for a profiler.
int RunOneRow(int level, int times, const std::string& half) {
  const fs::path root = fs::temp_directory_path() / ("farm_field_growth_" + std::to_string(::getpid()));
  const fs::path scenes = MakeScenes(root, times);
  const double frame = half == "loads" ? 0.0 : FrameMicros(scenes, level);
  const Load load = half == "frames" ? Load{} : LoadMicros(scenes, level, times);
  std::printf("%-6d %4dx  %9zu %10.2f %16.3f\n", level, times, load.objects, frame, load.micros_per_object);
  fs::remove_all(root);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) return RunOneRow(std::atoi(argv[1]), std::atoi(argv[2]), argc >= 4 ? argv[3] : "");
  const fs::path root = fs::temp_directory_path() / ("farm_field_growth_" + std::to_string(::getpid()));
  std::vector<fs::path> scenes;
  for (int times : kTimes) scenes.push_back(MakeScenes(root, times));
  std::printf("%-6s %-6s %9s %10s %16s\n", "level", "field", "objects", "frame_us", "load_us_per_obj");
  for (int level : kLevels) {
    double frame_1 = 0, load_1 = 0, frame_20 = 0, load_20 = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
      const double frame = FrameMicros(scenes[i], level);
      const Load load = LoadMicros(scenes[i], level, kTimes[i]);
      std::printf("%-6d %4dx  %9zu %10.2f %16.3f\n", level, kTimes[i], load.objects, frame, load.micros_per_object);
      std::fflush(stdout);
      if (kTimes[i] == 1) frame_1 = frame, load_1 = load.micros_per_object;
      if (kTimes[i] == 20) frame_20 = frame, load_20 = load.micros_per_object;
    }
    std::printf("level %d ratio 20x/1x: frame %.2f (goal <= 2.00), load per object %.2f (goal <= 1.50)\n", level,
                frame_20 / frame_1, load_20 / load_1);
  }
  fs::remove_all(root);
  return 0;
}
