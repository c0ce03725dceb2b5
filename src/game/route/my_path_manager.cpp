#include "game/route/my_path_manager.h"

// Placeholder bodies so the game links while the route is written.
namespace game {
platform::Ref<platform::Transform> MyPathManager::GoToNextCheckPoint() { return Target; }
void MyPathManager::Start() {}
void MyPathManager::Describe(platform::Fields<MyPathManager>&) {}
FARM_REGISTER_TYPE(MyPathManager);
}  // namespace game
