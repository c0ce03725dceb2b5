#pragma once
// A sound clip by name, with its length read from its file (Ogg Vorbis or WAV).

#include <optional>
#include <string>

#include "platform/audio/clip_file.h"
#include "platform/engine.h"

namespace platform {

// A sound by name. Its length comes from the file's header the first time
// the clip is played (or Load is called). A clip whose file is missing or
// unreadable logs one warning and plays silence for the `length` the scene gave.
class AudioClip : public Asset {
 public:
  std::string file;     // an Ogg Vorbis or WAV file, relative to the assets root unless absolute; may be empty
  float length = 1.0f;  // seconds; taken from the file when it loads

  // Reads the header once; later calls return the first answer. True when
  // the clip has sound.
  bool Load();
  bool audible() const { return info_.has_value(); }
  // What the loaded file holds.
  const std::optional<ClipFileInfo>& info() const { return info_; }
  // The file's path with the assets root applied.
  std::string ResolvedPath() const;

  // Where relative clip files are found; the app sets it from the setting
  // "assets.dir". Defaults to "assets" in the working directory.
  static void SetAssetsRoot(std::string root);
  static const std::string& AssetsRoot();

  static void Describe(Fields<AudioClip>& f);

 private:
  bool load_tried_ = false;
  std::optional<ClipFileInfo> info_;
};

}  // namespace platform
