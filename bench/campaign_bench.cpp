// How much faster than real time the whole campaign plays headless: the
// autopilot plays all 24 levels from the splash screen to the menu after the
// last one, on one core, with the fixed 60 fps frame time. Reported as the
// counter game_to_wall (game seconds per wall second); the goal is 1000.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/headless/headless_runner.h"
#include "platform/engine.h"

namespace {

void BM_Campaign(benchmark::State& state) {
  double game_seconds = 0.0;
  double wall_seconds = 0.0;
  int exit_code = 0;
  for (auto _ : state) {
    farmapp::RunOptions options;
    options.scenes_dir = (std::filesystem::path(FARM_SOURCE_DIR) / "scenes").string();
    options.store_path = ":memory:";
    options.campaign = true;
    options.skip_cutscenes = true;
    std::ostringstream log;
    farmapp::HeadlessRunner runner(options, log);
    double played = 0.0;
    runner.after_frame.push_back([&played](platform::Engine& engine) {
      played = engine.time().time;
      return true;
    });
    const auto start = std::chrono::steady_clock::now();
    exit_code = runner.Run();
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    game_seconds += played;
  }
  state.counters["game_to_wall"] = wall_seconds > 0.0 ? game_seconds / wall_seconds : 0.0;
  state.counters["game_seconds"] = game_seconds / static_cast<double>(state.iterations());
  state.counters["exit_code"] = exit_code;
}

// Three whole campaigns: a shared machine makes single runs vary, so the
// median is the figure to quote.
BENCHMARK(BM_Campaign)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
