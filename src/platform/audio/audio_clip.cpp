/*
 * Turns a clip's file name into a path and reads that file's header at most once per clip. Load
 * joins the name to an assets root shared by all clips, and on success fills `info_`, which is
 * what audible() tests, and replaces `length`. The root must therefore be set before a clip first
 * loads, since a later change does not make Load read again.
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>

namespace platform {

namespace {

// Built on the first call, so it is ready even for code that runs during static initialization.
std::string& AssetsRootStorage() {
  static std::string root = "assets";
  return root;
}

}  // namespace

void AudioClip::SetAssetsRoot(std::string root) { AssetsRootStorage() = std::move(root); }

const std::string& AudioClip::AssetsRoot() { return AssetsRootStorage(); }

std::string AudioClip::ResolvedPath() const {
  const std::filesystem::path path(file);
  if (path.is_absolute() || AssetsRoot().empty()) return file;
  return (std::filesystem::path(AssetsRoot()) / path).string();
}

bool AudioClip::Load() {
  if (load_tried_) return audible();
  // Set before the checks so that a failure is remembered too: a missing file costs one warning,
  // not one per play.
  load_tried_ = true;
  if (file.empty()) return false;  // a clip made in code or a scene without sound
  const std::string path = ResolvedPath();
  // With an error code the check reports a file system error as "not a file" instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Warning("Audio clip \"" + name + "\": file \"" + path + "\" not found; it plays silence");
    return false;
  }
  ClipFileInfo info;
  std::string error;
  if (!ReadClipFileInfo(path, info, error)) {
    Log::Warning("Audio clip \"" + name + "\": \"" + path + "\" cannot be played (" + error + "); it plays silence");
    return false;
  }
  info_ = info;
  length = static_cast<float>(info.Seconds());
  return true;
}

void AudioClip::Describe(Fields<AudioClip>& f) {
  f.field("file", &AudioClip::file).field("length", &AudioClip::length);
}

FARM_REGISTER_TYPE(AudioClip);

}  // namespace platform
