// Loading the shipped gameplay scene (scenes/SampleScene.scene.json) the way a
// level start does: read the file, build every object, wake the scene and run
// its first frame, which is the level setup. Two fields of 272 pieces, two
// vehicles, 24 level roots with their routes and check posts.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/tools/asset_file_check.h"
#include "game/menu/main_menu_manager.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"

namespace {

const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

// The file as read from disk, built into a scratch engine with no component
// awoken (what `farmgame check` does per scene).
void BM_BuildGameplaySceneFile(benchmark::State& state) {
  auto library = platform::SceneLibrary::Open(kScenes);
  for (auto _ : state) {
    platform::Engine engine;
    engine.BeginBatch();
    library->Build(engine, "SampleScene");
    benchmark::DoNotOptimize(engine.ActiveScene().roots().size());
  }
}
BENCHMARK(BM_BuildGameplaySceneFile)->Unit(benchmark::kMillisecond);

// The whole load of a level as "Restart" does it: the gameplay scene built,
// awoken and its first frame (the level setup) stepped, after the splash has
// brought the ad service, for a field level (0) and a road level with a check
// post (14). The previous copy's unload is part of each load.
void BM_LoadGameplaySceneAndSetUpLevel(benchmark::State& state) {
  game::MainMenuManager::Level_num = static_cast<int>(state.range(0));
  platform::LogCapture quiet;  // the clips' missing-file warnings stay out of the figures
  platform::Engine engine;
  platform::InstallSceneFiles(engine, kScenes);
  engine.LoadSceneNow("Splash");
  engine.StepFrames(1, 1.0f / 60.0f);
  for (auto _ : state) {
    engine.LoadSceneNow("SampleScene");
    engine.StepFrames(1, 1.0f / 60.0f);
    benchmark::DoNotOptimize(engine.ActiveScene().roots().size());
  }
}
BENCHMARK(BM_LoadGameplaySceneAndSetUpLevel)->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond);

// `farmgame check`'s pass over the asset table's files: every clip decoded
// whole and every model read (62 clips and 31 models as shipped), which must
// stay well under a second for the check to be run on every save.
void BM_OpenEveryClipAndModel(benchmark::State& state) {
  auto library = platform::SceneLibrary::Open(kScenes);
  const std::string assets = (std::filesystem::path(FARM_SOURCE_DIR) / "assets").string();
  for (auto _ : state) {
    const farmapp::AssetFileReport report = farmapp::CheckAssetFiles(library->assets(), assets);
    if (!report.faults.empty()) state.SkipWithError(report.faults.front().ToString().c_str());
    benchmark::DoNotOptimize(report.files);
  }
}
BENCHMARK(BM_OpenEveryClipAndModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
