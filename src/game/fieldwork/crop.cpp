#include "game/fieldwork/crop.h"

#include "platform/render/render.h"

namespace game {

void Crop::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().tag() != "Harvester") return;
  auto* animation = gameObject().GetComponent<platform::Animation>();
  if (!animation) throw platform::SceneDataError("crop \"" + gameObject().Path() + "\" has no Animation to play");
  animation->Play();
  // A later contact schedules another removal; the first one due wins.
  engine().Destroy(gameObject(), kRemoveAfterSeconds);
}

FARM_REGISTER_TYPE(Crop);

}  // namespace game
