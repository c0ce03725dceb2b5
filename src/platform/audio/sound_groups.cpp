/*
 * Sorts clips into volume groups by the whole folder names in their path, and looks up or bounds
 * the volume of each group.
 */
#include "platform/audio/sound_groups.h"

#include <algorithm>

namespace platform {

namespace {

// A folder of the path, whole: "voice/x.ogg" and "assets/voice/x.ogg" are
// in "voice", "voiceless/x.ogg" is not.
bool InFolder(std::string_view path, std::string_view folder) {
  // A partial match does not end the search: in "voiceless/voice/x.ogg" the match at 0 fails on
  // the 'l' after it, and the one at 10 succeeds.
  for (size_t at = path.find(folder); at != std::string_view::npos; at = path.find(folder, at + 1)) {
    const bool starts = at == 0 || path[at - 1] == '/' || path[at - 1] == '\\';
    const size_t end = at + folder.size();
    if (starts && end < path.size() && (path[end] == '/' || path[end] == '\\')) return true;
  }
  return false;
}

}  // namespace

SoundGroup GroupOfClip(std::string_view path) {
  // Music is tested first, so "music/voice/x.ogg" is music.
  if (InFolder(path, "music")) return SoundGroup::Music;
  if (InFolder(path, "voice")) return SoundGroup::Speech;
  return SoundGroup::Effects;
}

float SoundVolumes::Of(SoundGroup group) const {
  switch (group) {
    case SoundGroup::Music: return music;
    case SoundGroup::Speech: return speech;
    default: return effects;
  }
}

SoundVolumes SoundVolumes::Clamped() const {
  return {std::clamp(music, 0.0f, 1.0f), std::clamp(speech, 0.0f, 1.0f), std::clamp(effects, 0.0f, 1.0f)};
}

}  // namespace platform
