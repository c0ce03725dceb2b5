// Loading the gameplay scene: about 6,000 objects across 24 levels, most of
// them field pieces stamped out by repeat blocks, with references between them.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_loader.h"

namespace {

// One component type serves every object in the bench scene that has one. It has no Update, so it
// adds only field reading and reference binding to a load.
class BenchPart : public platform::Component {
 public:
  int id = 0;
  platform::Ref<platform::SceneObject> target;
  std::vector<platform::Ref<platform::Transform>> points;
  std::vector<platform::Ref<platform::SceneObject>> pieces;
  static void Describe(platform::Fields<BenchPart>& f) {
    f.field("id", &BenchPart::id).field("target", &BenchPart::target).field("points", &BenchPart::points)
        .field("pieces", &BenchPart::pieces);
  }
};
FARM_REGISTER_TYPE(BenchPart);

// 24 levels x (10 x 10 pieces of 2 objects, 20 route points, a few more) ~ 6,000 objects.
// Built by appending: "literal" + std::string trips a false -Wrestrict in GCC 12 at -O3.
std::string GameplaySceneText() {
  std::string levels;
  std::string fields;
  for (int level = 0; level < 24; ++level) {
    std::string l = "L";
    l += std::to_string(level);
    // The separator goes before each level but the first, because JSON allows no trailing comma.
    if (level > 0) {
      levels += ",\n";
      fields += ", ";
    }
    fields += "\"Levels/" + l + "/Field/*\"";
    levels += "{\"name\": \"" + l + "\", \"active\": ";
    levels += level == 0 ? "true" : "false";
    levels += ", \"children\": [{\"name\": \"StartingPoint\", \"tag\": \"StartingPoint\"},";
    levels += "{\"name\": \"Route\", \"components\": [{\"type\": \"BenchPart\", \"points\": [\"Levels/" + l;
    levels += "/Route/*\"]}], \"children\": [";
    levels +=
        "{\"repeat\": {\"count\": 20, \"step\": [0, 0, 10], \"name\": \"CP_{i}\"}, \"prefab\": \"CheckPoint\"}]},";
    levels += "{\"name\": \"Field\", \"children\": [";
    // Two counts with two steps make a grid: 10 x 10 pieces, each with its Tile, are 200 objects.
    // With the level root, StartingPoint, Route, its 20 check points and Field, a level has 224,
    // so 24 levels make 5,376.
    levels += "{\"repeat\": {\"count\": [10, 10], \"step\": [[2, 0, 0], [0, 0, 2]], \"name\": \"Piece_{i}_{j}\"}, ";
    levels += "\"prefab\": \"Piece\"}]}]}";
  }
  // The Director comes before Levels in the text, so its target and pieces name objects that are
  // described only later.
  std::string text =
      "{\"prefabs\": {"
      "\"Piece\": {\"name\": \"Piece\", \"components\": [{\"type\": \"BenchPart\", \"id\": 1}], "
      "\"children\": [{\"name\": \"Tile\", \"tag\": \"Field\", \"components\": [{\"type\": \"BenchPart\"}]}]},"
      "\"CheckPoint\": {\"name\": \"CP\", \"tag\": \"CheckPoint\", \"components\": [{\"type\": \"BenchPart\"}]}"
      "},\n\"objects\": [{\"name\": \"Director\", \"components\": [{\"type\": \"BenchPart\", \"target\": "
      "\"Levels/L3/Route\", \"pieces\": [";
  text += fields;
  text += "]}]},\n{\"name\": \"Levels\", \"children\": [\n";
  text += levels;
  text += "]}]}";
  return text;
}

void BM_ParseGameplayScene(benchmark::State& state) {
  const std::string text = GameplaySceneText();
  // The text is built once outside the loop, so the time covers parsing and freeing the document,
  // not composing the string.
  for (auto _ : state) {
    platform::SceneValue document = platform::ParseSceneJson(text, "bench.scene.json");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseGameplayScene)->Unit(benchmark::kMillisecond);

void BM_LoadGameplayScene(benchmark::State& state) {
  const std::string text = GameplaySceneText();
  platform::AssetTable assets;
  platform::Engine engine;
  size_t objects = 0;
  // Parsing happens inside the builder, so it counts towards the load time. The lambda holds text
  // and assets by reference; both are declared before the engine and so outlive it.
  engine.SetSceneBuilder([&](platform::Engine& e, const std::string&) {
    platform::BuildSceneOrThrow(e, platform::ParseSceneJson(text, "bench.scene.json"), "bench.scene.json", assets);
  });
  for (auto _ : state) {
    engine.LoadSceneNow("Gameplay");
    // The error check and the object count stay out of the measured time.
    state.PauseTiming();
    if (!engine.TakeSceneLoadError().empty()) state.SkipWithError("the bench scene did not load");
    // Reset on each pass, so the counter reports one load's objects rather than a running sum.
    objects = 0;
    engine.ForEachObject([&](platform::SceneObject&) { ++objects; });
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
