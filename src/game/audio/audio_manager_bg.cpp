#include "game/audio/audio_manager_bg.h"

#include "game/shared/level_state.h"

namespace game {

void AudioManagerBG::Awake() {
  // A reloaded gameplay scene's component takes over once the old one is gone.
  if (!instance1234) instance1234 = this;
  if (!audiosource) audiosource = sceneObject().GetComponent<platform::AudioSource>();
}

void AudioManagerBG::InStructionVoice() {
  // The level's other sounds stay off while the instruction speaks. They are
  // the object the director holds as its TS, found as the director finds it.
  platform::Ref<platform::SceneObject> level_sounds = platform::FindObjectByName(kLevelSoundsName);
  level_sounds->SetActive(false);
  audiosource->Play();
}

void AudioManagerBG::CKSound() {
  // The chime replaces the instruction clip for good: every later play of
  // this source, OnResume included, plays the chime.
  audiosource->clip = CheckPointSound;
  audiosource->Play();
}

void AudioManagerBG::StopCount() { audiosource->Stop(); }

void AudioManagerBG::OnPause() {
  platform::Log::Info("pagal");
  audiosource->Stop();
}

void AudioManagerBG::OnResume() { audiosource->Play(); }

void AudioManagerBG::Describe(platform::Fields<AudioManagerBG>& f) {
  f.field("CheckPointSound", &AudioManagerBG::CheckPointSound)
      .field("InstVoice", &AudioManagerBG::InstVoice)
      .field("audiosource", &AudioManagerBG::audiosource);
  f.call("InStructionVoice", &AudioManagerBG::InStructionVoice)
      .call("CKSound", &AudioManagerBG::CKSound)
      .call("StopCount", &AudioManagerBG::StopCount)
      .call("OnPause", &AudioManagerBG::OnPause)
      .call("OnResume", &AudioManagerBG::OnResume);
}

FARM_REGISTER_TYPE(AudioManagerBG);

}  // namespace game
