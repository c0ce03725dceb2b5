// A scene file on arbitrary bytes, built with the game's components and the
// shipped asset table, as `farmgame check` builds it: into a scratch engine
// whose batch never closes, so no game code runs. Every fault must be a
// listed error, never a crash or undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_file_error.h"
#include "platform/scene/scene_loader.h"

namespace {

const platform::AssetTable& ShippedAssets() {
  static const platform::AssetTable table = [] {
    platform::Log::SetEcho(false);
    std::vector<platform::SceneFileError> errors;
    return platform::ReadAssetTable(platform::ReadSceneJsonFile(FARM_SHIPPED_SCENES "/assets.json", "assets.json"),
                                    "assets.json", errors);
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::AssetTable& assets = ShippedAssets();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Engine scratch;
  scratch.BeginBatch();
  try {
    const platform::SceneValue document = platform::ParseSceneJson(text, "fuzz.scene.json");
    platform::BuildSceneObjects(scratch, document, "fuzz.scene.json", assets);
  } catch (const platform::SceneLoadFailure&) {
  }
  return 0;
}
