#pragma once
// The chosen level's route of checkpoints: only the current one is active.

#include <vector>

#include "platform/engine.h"

namespace game {

class MyPathManager : public platform::Component {
 public:
  static inline platform::Ref<MyPathManager> _instance;

  std::vector<platform::Ref<platform::Transform>> CheckPointManage;
  std::vector<platform::Ref<platform::Transform>> CkManagerChilds;
  platform::Ref<platform::Transform> Target;
  int count = 0;
  int count1 = 0;
  int count2 = 0;

  // Moves on to the next checkpoint and returns it (the last one, unchanged,
  // at the end of the route).
  platform::Ref<platform::Transform> GoToNextCheckPoint();

  void Start() override;
  static void Describe(platform::Fields<MyPathManager>& f);

 private:
  void BuildRoute(platform::Transform& route_parent);
};

}  // namespace game
