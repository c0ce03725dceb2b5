#pragma once
// The asset table: materials, textures and clips by name, read from
// `assets.json` ({"assets": [{"type": "Material", "name": "Soil", ...}]}).
// Scene files name assets; every scene of a run shares the one table.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/fields.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

class AssetTable {
 public:
  std::shared_ptr<Asset> Find(std::string_view name) const;
  // Replaces an asset of the same name.
  void Add(std::shared_ptr<Asset> asset);
  size_t size() const { return by_name_.size(); }
  // Every asset, in the order of their names.
  std::vector<std::shared_ptr<Asset>> ByName() const;

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<Asset>, StringHash, std::equal_to<>> by_name_;
};

// Reads a parsed asset file; every fault goes to `errors` (the table then
// holds what did read).
AssetTable ReadAssetTable(const SceneValue& document, const std::string& file_name,
                          std::vector<SceneFileError>& errors);

}  // namespace platform
