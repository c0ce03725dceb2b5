/*
 * Plays spoken clips through the AudioSource on the same object, one at a time. Start must run
 * first, since it finds the source that the other methods use unchecked; each cue passes its clip
 * to Say, which replaces the current one.
 */
#pragma once
// Spoken cues at route events.

#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace game {

class VoiceOver : public platform::Component {
 public:
  static inline platform::Ref<VoiceOver> Inst;

  std::vector<std::shared_ptr<platform::AudioClip>> cli;   // 3 fixed cues
  std::vector<std::shared_ptr<platform::AudioClip>> cli1;  // 6 remarks for a hit

  void CheckPostAHead();
  void CheckPostIsClear();
  void StraightVoiceOver();
  void Kill();
  void stopp();
  void RResume();

  void Start() override;
  static void Describe(platform::Fields<VoiceOver>& f);

 private:
  void Say(const std::shared_ptr<platform::AudioClip>& clip);

  platform::Ref<platform::AudioSource> aud;
};

}  // namespace game
