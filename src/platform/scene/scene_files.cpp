/*
 * Turns a folder into an engine's build list and scene builder, or into a report of its faults.
 * Both paths start in ReadFolder, which collects faults instead of throwing them: Open throws if
 * there are any, while CheckSceneFiles keeps going with whatever was read. Building a scene reads
 * its text, takes the parsed tree from a cache guarded by a mutex, and hands it to the scene
 * loader.
 */
#include "platform/scene/scene_files.h"

#include "platform/core/engine.h"
#include "platform/scene/build_list.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_loader.h"

namespace platform {

namespace {

constexpr const char* kBuildListFile = "build.json";
constexpr const char* kAssetFile = "assets.json";
constexpr const char* kSceneSuffix = ".scene.json";

void Append(std::vector<SceneFileError>& to, std::vector<SceneFileError> from) {
  for (auto& e : from) to.push_back(std::move(e));
}

// Reads the build list and the asset table, collecting their faults.
std::shared_ptr<SceneLibrary> ReadFolder(const std::filesystem::path& dir, std::vector<SceneFileError>& errors) {
  std::vector<std::string> build_list;
  const std::filesystem::path list_path = dir / kBuildListFile;
  try {
    // Faults arrive two ways: the reader throws when the text cannot be read or parsed, and
    // ReadBuildList adds to `errors` itself. After a throw the list stays empty, so
    // CheckSceneFiles has no scenes to visit.
    build_list = ReadBuildList(ReadSceneJsonFile(list_path, list_path.string()), list_path.string(), errors);
  } catch (const SceneLoadFailure& failure) {
    Append(errors, failure.errors());
  }

  AssetTable assets;
  const std::filesystem::path asset_path = dir / kAssetFile;
  if (std::filesystem::exists(asset_path)) {
    try {
      assets = ReadAssetTable(ReadSceneJsonFile(asset_path, asset_path.string()), asset_path.string(), errors);
    } catch (const SceneLoadFailure& failure) {
      Append(errors, failure.errors());
    }
  }
  return std::make_shared<SceneLibrary>(dir, std::move(build_list), std::move(assets));
}

}  // namespace

SceneLibrary::SceneLibrary(std::filesystem::path dir, std::vector<std::string> build_list, AssetTable assets)
    : dir_(std::move(dir)), build_list_(std::move(build_list)), assets_(std::move(assets)) {}

std::shared_ptr<const SceneLibrary> SceneLibrary::Open(const std::filesystem::path& dir) {
  std::vector<SceneFileError> errors;
  std::shared_ptr<SceneLibrary> library = ReadFolder(dir, errors);
  if (!errors.empty()) throw SceneLoadFailure(std::move(errors));
  return library;
}

std::string SceneLibrary::SceneFileName(std::string_view scene_name) const {
  return (dir_ / (std::string(scene_name) + kSceneSuffix)).string();
}

void SceneLibrary::Build(Engine& engine, const std::string& scene_name) const {
  const std::string file = SceneFileName(scene_name);
  // The builder keeps raw pointers into this tree while it works, so the shared pointer must be
  // held until the call returns, even if another thread replaces the cache entry.
  const std::shared_ptr<const SceneValue> document = ParsedScene(file);
  BuildSceneOrThrow(engine, *document, file, assets_);
}

// Read every time, parsed again only when the text differs from last time.
std::shared_ptr<const SceneValue> SceneLibrary::ParsedScene(const std::string& file) const {
  std::string text = ReadSceneFileText(file, file);
  {
    std::lock_guard lock(parsed_mutex_);
    auto it = parsed_.find(file);
    if (it != parsed_.end() && it->second.text == text) return it->second.document;
  }
  // Parsing runs outside the lock so that other scenes are not held up. Two threads may parse the
  // same file at once; the later one overwrites the entry, and each still returns a tree matching
  // the text it read.
  auto document = std::make_shared<const SceneValue>(ParseSceneJson(text, file));
  std::lock_guard lock(parsed_mutex_);
  parsed_[file] = ParsedFile{std::move(text), document};
  return document;
}

std::vector<SceneFileError> SceneLibrary::Check(const std::string& scene_name) const {
  Engine scratch;
  // The batch is never closed: no Awake or OnEnable runs, so checking runs
  // none of the game's code, and tearing the engine down raises nothing.
  scratch.BeginBatch();
  try {
    Build(scratch, scene_name);
  } catch (const SceneLoadFailure& failure) {
    return failure.errors();
  }
  return {};
}

void InstallSceneFiles(Engine& engine, std::shared_ptr<const SceneLibrary> library) {
  engine.SetBuildList(library->build_list());
  // The lambda's copy of the shared pointer keeps the library alive for as long as the engine
  // holds the builder.
  engine.SetSceneBuilder(
      [library](Engine& target, const std::string& scene_name) { library->Build(target, scene_name); });
}

std::shared_ptr<const SceneLibrary> InstallSceneFiles(Engine& engine, const std::filesystem::path& dir) {
  std::shared_ptr<const SceneLibrary> library = SceneLibrary::Open(dir);
  InstallSceneFiles(engine, library);
  return library;
}

SceneCheckReport CheckSceneFiles(const std::filesystem::path& dir) {
  SceneCheckReport report;
  // The library comes back even when it has faults, so the scenes are still checked after a broken
  // asset table.
  std::shared_ptr<SceneLibrary> library = ReadFolder(dir, report.errors);
  report.scenes = library->build_list();
  for (const std::string& scene : report.scenes) {
    std::vector<SceneFileError> errors = library->Check(scene);
    if (errors.empty()) continue;
    report.failed_scenes.push_back(scene);
    Append(report.errors, std::move(errors));
  }
  return report;
}

}  // namespace platform
