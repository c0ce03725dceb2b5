#include "game/route/my_path_manager.h"

#include "game/shared/level_state.h"

namespace game {

void MyPathManager::Start() {
  if (!_instance) _instance = this;
  count = 0;
  count1 = 0;
  count2 = LevelState::Level_num;
  BuildRoute(*platform::At(CheckPointManage, count2, "CheckPointManage"));
}

// Every checkpoint but the current one is inactive, so only the current
// one's trigger can be touched: that is what keeps the player on the route.
void MyPathManager::BuildRoute(platform::Transform& route_parent) {
  CkManagerChilds.assign(static_cast<size_t>(route_parent.childCount()), {});
  for (int i = 0; i < route_parent.childCount(); ++i) {
    platform::Transform& checkpoint = route_parent.child(i);
    CkManagerChilds[static_cast<size_t>(i)] = checkpoint;
    checkpoint.sceneObject().SetActive(false);
    ++count1;
  }
  Target = platform::At(CkManagerChilds, 0, "CkManagerChilds");
  Target->sceneObject().SetActive(true);
}

platform::Ref<platform::Transform> MyPathManager::GoToNextCheckPoint() {
  // The last checkpoint stays active once reached; the route only moves forward.
  if (count == count1 - 1) return Target;
  platform::At(CkManagerChilds, count, "CkManagerChilds")->sceneObject().SetActive(false);
  ++count;
  Target = platform::At(CkManagerChilds, count, "CkManagerChilds");
  Target->sceneObject().SetActive(true);
  return Target;
}

void MyPathManager::Describe(platform::Fields<MyPathManager>& f) {
  f.field("CheckPointManage", &MyPathManager::CheckPointManage)
      .field("CkManagerChilds", &MyPathManager::CkManagerChilds)
      .field("Target", &MyPathManager::Target)
      .field("count", &MyPathManager::count)
      .field("count1", &MyPathManager::count1)
      .field("count2", &MyPathManager::count2);
}

FARM_REGISTER_TYPE(MyPathManager);

}  // namespace game
