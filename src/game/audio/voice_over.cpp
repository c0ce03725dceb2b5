#include "game/audio/voice_over.h"

// Placeholder bodies so the game links while the voice-over is written.
namespace game {
void VoiceOver::CheckPostAHead() {}
void VoiceOver::CheckPostIsClear() {}
void VoiceOver::StraightVoiceOver() {}
void VoiceOver::Kill() {}
void VoiceOver::stopp() {}
void VoiceOver::RResume() {}
void VoiceOver::Start() {}
void VoiceOver::Describe(platform::Fields<VoiceOver>&) {}
FARM_REGISTER_TYPE(VoiceOver);
}  // namespace game
