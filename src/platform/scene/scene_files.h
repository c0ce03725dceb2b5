#pragma once
// A folder of scene files: the build list (`build.json`), the asset table
// (`assets.json`, optional) and one `<Name>.scene.json` per scene.
//
//   auto scenes = platform::InstallSceneFiles(engine, "scenes");  // build list + scene builder
//   engine.LoadSceneNow(engine.BuildList().front());
//
// Scene files are read when their scene loads, so every load starts from the
// file as it is on disk; the parsed form of an unchanged file is kept, since
// the campaign loads the same scene many times.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_value.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

class Engine;

class SceneLibrary {
 public:
  SceneLibrary(std::filesystem::path dir, std::vector<std::string> build_list, AssetTable assets);

  // Reads the folder's build list and asset table; throws SceneLoadFailure
  // listing every fault in them.
  static std::shared_ptr<const SceneLibrary> Open(const std::filesystem::path& dir);

  const std::filesystem::path& dir() const { return dir_; }
  const std::vector<std::string>& build_list() const { return build_list_; }
  const AssetTable& assets() const { return assets_; }
  // How errors name a scene's file: "scenes/Demo.scene.json".
  std::string SceneFileName(std::string_view scene_name) const;

  // Builds the named scene into the engine's active scene; called by the
  // engine inside its scene-load batch. Throws SceneLoadFailure.
  void Build(Engine& engine, const std::string& scene_name) const;

  // Every fault of one scene's file, found by building it into a scratch
  // engine where no component is awoken; nothing of it is kept.
  std::vector<SceneFileError> Check(const std::string& scene_name) const;

 private:
  std::shared_ptr<const SceneValue> ParsedScene(const std::string& file) const;

  std::filesystem::path dir_;
  std::vector<std::string> build_list_;
  AssetTable assets_;
  struct ParsedFile {
    std::string text;
    std::shared_ptr<const SceneValue> document;
  };
  mutable std::mutex parsed_mutex_;
  mutable std::map<std::string, ParsedFile> parsed_;
};

// Gives the engine the folder's build list and a scene builder that reads
// its files. Throws SceneLoadFailure when the build list or the asset table
// does not load.
std::shared_ptr<const SceneLibrary> InstallSceneFiles(Engine& engine, const std::filesystem::path& dir);
void InstallSceneFiles(Engine& engine, std::shared_ptr<const SceneLibrary> library);

struct SceneCheckReport {
  std::vector<std::string> scenes;     // the build list, as far as it read
  std::vector<SceneFileError> errors;  // the build list's, the asset table's, then each scene's in list order
  std::vector<std::string> failed_scenes;  // scenes whose files have faults
};

// Reads the build list, the asset table and every scene of the list, and
// reports every fault found.
SceneCheckReport CheckSceneFiles(const std::filesystem::path& dir);

}  // namespace platform
