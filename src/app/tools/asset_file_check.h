#pragma once
// The files the asset table names, opened as the window would: every clip
// decoded and every model read, so that a damaged file is found by
// `farmgame check` and not by a player.

#include <string>
#include <vector>

namespace platform {
class AssetTable;
}

namespace farmapp {

struct AssetFileFault {
  std::string file;    // as found: the assets folder joined to the table's path
  std::string asset;   // "clip \"Chime\"", "model \"Tractor\""
  std::string reason;  // why it does not read
  std::string ToString() const { return file + ": " + asset + " does not read: " + reason; }
};

struct AssetFileReport {
  size_t files = 0;  // the clips and models opened
  std::vector<AssetFileFault> faults;
};

// Opens every clip and model file of `table`, found under `assets_dir`. A
// clip or model with no file (one made in code, or drawn as its plain shape
// on purpose) is not a fault.
AssetFileReport CheckAssetFiles(const platform::AssetTable& table, const std::string& assets_dir);

}  // namespace farmapp
