#include "game/fieldwork/crop.h"

#include "platform/render/render.h"

namespace game {

void Crop::OnTriggerEnter(platform::Collider& other) {
  if (other.sceneObject().tag() != "Harvester") return;
  auto* animation = sceneObject().GetComponent<platform::Animation>();
  if (!animation) throw platform::SceneDataError("crop \"" + sceneObject().Path() + "\" has no Animation to play");
  animation->Play();
  // A later contact schedules another removal; the first one due wins.
  engine().Destroy(sceneObject(), kRemoveAfterSeconds);
}

FARM_REGISTER_TYPE(Crop);

}  // namespace game
