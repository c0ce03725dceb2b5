#include "game/audio/audio_manager_bg.h"

// Placeholder bodies so the game links while the audio manager is written.
namespace game {
void AudioManagerBG::InStructionVoice() {}
void AudioManagerBG::CKSound() {}
void AudioManagerBG::StopCount() {}
void AudioManagerBG::OnPause() {}
void AudioManagerBG::OnResume() {}
void AudioManagerBG::Awake() {}
void AudioManagerBG::Describe(platform::Fields<AudioManagerBG>&) {}
FARM_REGISTER_TYPE(AudioManagerBG);
}  // namespace game
