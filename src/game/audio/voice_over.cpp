#include "game/audio/voice_over.h"

namespace game {

void VoiceOver::Start() {
  if (!Inst) Inst = this;
  aud = sceneObject().GetComponent<platform::AudioSource>();
}

// A cue cuts off whatever the voice was saying, an earlier cue included.
void VoiceOver::Say(const std::shared_ptr<platform::AudioClip>& clip) {
  aud->clip = clip;
  aud->Play();
}

void VoiceOver::CheckPostAHead() { Say(platform::At(cli, 0, "cli")); }
void VoiceOver::CheckPostIsClear() { Say(platform::At(cli, 1, "cli")); }
void VoiceOver::StraightVoiceOver() { Say(platform::At(cli, 2, "cli")); }

void VoiceOver::Kill() {
  // Drawn from the engine's seeded source, so a replayed run says the same remarks.
  const int remark = engine().random().Range(0, 6);
  Say(platform::At(cli1, remark, "cli1"));
}

void VoiceOver::stopp() { aud->Pause(); }
void VoiceOver::RResume() { aud->Play(); }

void VoiceOver::Describe(platform::Fields<VoiceOver>& f) {
  f.field("cli", &VoiceOver::cli).field("cli1", &VoiceOver::cli1);
  f.call("CheckPostAHead", &VoiceOver::CheckPostAHead)
      .call("CheckPostIsClear", &VoiceOver::CheckPostIsClear)
      .call("StraightVoiceOver", &VoiceOver::StraightVoiceOver)
      .call("Kill", &VoiceOver::Kill)
      .call("stopp", &VoiceOver::stopp)
      .call("RResume", &VoiceOver::RResume);
}

FARM_REGISTER_TYPE(VoiceOver);

}  // namespace game
