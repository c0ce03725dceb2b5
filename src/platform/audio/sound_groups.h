#pragma once
// The player's three volumes and which one a clip plays at: music (clips
// under a "music" folder), speech (the voice clips, under "voice"), and
// effects (everything else). Speech has its own so a player can keep the
// spoken lines clear over engines and chimes, or turn them down alone.

#include <string_view>

namespace platform {

enum class SoundGroup { Music, Speech, Effects };

SoundGroup GroupOfClip(std::string_view path);

struct SoundVolumes {
  float music = 1.0f, speech = 1.0f, effects = 1.0f;  // 0 to 1
  float Of(SoundGroup group) const;
  // Each volume held to 0..1.
  SoundVolumes Clamped() const;
};

}  // namespace platform
