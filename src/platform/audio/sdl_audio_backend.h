#pragma once
// Sound output through SDL: what the sources are asked to play is mixed into
// one stereo stream. Built into the engine only with the desktop window.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_groups.h"

namespace platform {

class SdlAudioBackend : public AudioBackend {
 public:
  // Finds the file of a clip by its name, for clips played once over a
  // source (the event names them; the source holds only its own clip).
  using ClipFileResolver = std::function<std::string(const std::string& clip_name)>;

  explicit SdlAudioBackend(ClipFileResolver resolver);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Chooses the file a clip plays from the file it names (the window plays
  // a voice clip from its language's folder); the file as named without one.
  using FileChoice = std::function<std::string(const std::string& file)>;
  void SetFileChoice(FileChoice choice);

  // False when no sound device opened: everything then plays silently.
  bool is_open() const;
  // The player's volumes (platform/audio/sound_groups.h), applied to what
  // plays now and what plays later.
  void SetVolumes(const SoundVolumes& volumes);
  void OnEvent(const AudioSource& source, const AudioEvent& event) override;
  void SetPaused(bool paused) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
