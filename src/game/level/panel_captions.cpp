#include "game/level/panel_captions.h"

#include "game/level/game_manager.h"
#include "platform/physics/physics.h"

namespace game {

std::string FlickerCaption::WhatIsHappening() {
  const GameManager* director = GameManager::instance.TryGet();
  if (!director) return {};
  // On foot, the flicker is the climb into the tractor.
  if (const platform::SceneObject* player = director->Player.TryGet(); player && player->activeSelf()) {
    return kGettingIn;
  }
  // The gate holds the vehicle fast for the officer's walk round it; a
  // pick-up holds it kinematic while the tool or load goes on.
  const platform::SceneObject* vehicle =
      director->vheno >= 0 && static_cast<size_t>(director->vheno) < director->Vehicale.size()
          ? director->Vehicale[static_cast<size_t>(director->vheno)].TryGet()
          : nullptr;
  const platform::Rigidbody* body = vehicle ? vehicle->GetComponent<platform::Rigidbody>() : nullptr;
  if (body && body->constraints() == platform::RigidbodyConstraints::FreezeAll) return kInspection;
  return kLoadingTool;
}

void FlickerCaption::OnEnable() {
  if (caption) caption->text = WhatIsHappening();
}

void FlickerCaption::Describe(platform::Fields<FlickerCaption>& f) { f.field("caption", &FlickerCaption::caption); }

void FailedCaption::OnEnable() {
  if (!caption) return;
  const GameManager* director = GameManager::instance.TryGet();
  // A level fails only at the countdown's end or in the water: a player who
  // was not watching the wheels is told which, not left to guess.
  if (!director) {
    caption->text.clear();
    return;
  }
  caption->text = director->m_leftTime <= 0.0f ? kTimeUp : kIntoWater;
}

void FailedCaption::Describe(platform::Fields<FailedCaption>& f) { f.field("caption", &FailedCaption::caption); }

FARM_REGISTER_TYPE(FlickerCaption);
FARM_REGISTER_TYPE(FailedCaption);

}  // namespace game
