/*
 * Walks the asset table, tries to read the file behind each clip and model, and gathers a count
 * and the failures in one report. A cast tells the two kinds apart, UnderAssets resolves the path,
 * and ClipFault or ModelFault returns the reason, where an empty string means the file reads. A
 * failure does not stop the walk.
 */
#include "app/tools/asset_file_check.h"

#include <filesystem>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_file.h"
#include "platform/render/model_file.h"
#include "platform/render/render.h"
#include "platform/scene/asset_table.h"

namespace farmapp {

namespace {

// With the folder "assets", "audio/a.ogg" becomes "assets/audio/a.ogg"; an absolute path is kept
// as it is.
std::string UnderAssets(const std::string& assets_dir, const std::string& file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return file;
  return (std::filesystem::path(assets_dir) / path).string();
}

// Why the clip at `path` does not play; empty when it does. A Vorbis clip is
// decoded whole, as the window decodes it, since a damaged stream past its
// headers shows only then.
std::string ClipFault(const std::string& path) {
  platform::ClipFileInfo info;
  std::string error;
  if (!platform::ReadClipFileInfo(path, info, error)) return error;
  // A clip in another format is judged by ReadClipFileInfo alone.
  if (!info.vorbis) return "";
  platform::DecodedClip decoded;
  if (!platform::DecodeVorbisFile(path, decoded, error)) return error;
  return "";
}

std::string ModelFault(const std::string& path) {
  std::string error;
  return platform::ReadModelFile(path, &error) ? "" : error;
}

}  // namespace

AssetFileReport CheckAssetFiles(const platform::AssetTable& table, const std::string& assets_dir) {
  AssetFileReport report;
  for (const std::shared_ptr<platform::Asset>& asset : table.ByName()) {
    std::string file, what, reason;
    if (const auto* clip = dynamic_cast<const platform::AudioClip*>(asset.get()); clip && !clip->file.empty()) {
      file = UnderAssets(assets_dir, clip->file);
      what = "clip \"" + clip->name + "\"";
      reason = ClipFault(file);
    } else if (const auto* model = dynamic_cast<const platform::Model*>(asset.get()); model && !model->file.empty()) {
      file = UnderAssets(assets_dir, model->file);
      what = "model \"" + model->name + "\"";
      reason = ModelFault(file);
    } else {
      // An asset of another kind, or one whose file name is empty, is not counted.
      continue;
    }
    // Counted before the reason is looked at, so the total includes the files that fail.
    ++report.files;
    if (!reason.empty()) report.faults.push_back({file, what, reason});
  }
  return report;
}

}  // namespace farmapp
