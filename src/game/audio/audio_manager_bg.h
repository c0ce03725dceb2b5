#pragma once
// The instruction voice and the checkpoint chime of the gameplay scene.

#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace game {

class AudioManagerBG : public platform::Component {
 public:
  static inline platform::Ref<AudioManagerBG> instance1234;

  std::shared_ptr<platform::AudioClip> CheckPointSound;
  // Kept from the scene; nothing reads it (the instruction is the source's own clip).
  std::vector<std::shared_ptr<platform::AudioClip>> InstVoice;

  void InStructionVoice();
  void CKSound();
  void StopCount();
  void OnPause();
  void OnResume();

  void Awake() override;
  static void Describe(platform::Fields<AudioManagerBG>& f);

 private:
  platform::Ref<platform::AudioSource> audiosource;
};

}  // namespace game
