#include "game/route/pl_a.h"

#include "game/audio/voice_over.h"
#include "game/level/game_manager.h"
#include "game/route/check_point.h"
#include "game/route/my_path_manager.h"
#include "game/route/scene_lookup.h"

namespace game {

namespace {

GameManager& Director() { return *GameManager::instance; }

}  // namespace

void PlA::Start() { arrow = transform().child(0); }

void PlA::Update() { arrow->LookAt(CheckPoint::inst->trans->position()); }

void PlA::OnTriggerEnter(platform::Collider& other) {
  if (!other.sceneObject().CompareTag("PickTractor")) return;
  StartSequence(TractorPick());
  CheckPoint::inst->trans = MyPathManager::_instance->GoToNextCheckPoint();
}

platform::Sequence PlA::TractorPick() {
  ComponentOf<platform::Rigidbody>(*Director().Player).SetKinematic(true);
  co_await platform::Wait(0.5f);
  Director().FlickerPanal->SetActive(true);
  co_await platform::Wait(0.5f);
  // Behind the flicker panel the on-foot controls and camera give way to the driving ones.
  Director().BGCanvas->SetActive(false);
  Director().KartCanvas->SetActive(true);
  Director().KartCam->SetActive(true);
  Director().THpsCam->SetActive(false);
  co_await platform::Wait(0.5f);
  Director().FlickerPanal->SetActive(false);
  Director().TS->SetActive(true);
  // This component rides on the character, so switching it off ends the
  // sequence; the step still runs to its end.
  Director().Player->SetActive(false);
  VoiceOver::Inst->StraightVoiceOver();
}

void PlA::Describe(platform::Fields<PlA>& f) { f.field("arrow", &PlA::arrow); }

FARM_REGISTER_TYPE(PlA);

}  // namespace game
