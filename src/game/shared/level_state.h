#pragma once
// What a level play shares across the game's subsystems, kept apart from all
// of them so that none includes another to reach it: the level chosen in the
// menu, and the loads the vehicle carries. The keys of the store are
// saved_keys.h beside it; the levels' rules, level_rules.h.

#include "game/shared/level_rules.h"
#include "platform/engine.h"

namespace game {

// The gameplay scene's object holding the level's other sound sources, which
// the director pauses and resumes and the instruction voice silences.
inline constexpr const char* kLevelSoundsName = "All Audio Sources";

struct LevelState {
  // The level chosen in the menu (0-23), which the gameplay scene sets up.
  // The menu writes it; its own name for it is MainMenuManager::Level_num.
  static inline int Level_num = 0;
};

// The vehicle's tool and trolley slots and the loads the trolley can show:
// the vehicle events (route's CheckPoint) hold them, and the level director
// puts a level's load on the vehicle when the level starts loaded.
class CarriedLoads : public platform::Component {
 public:
  // The vehicle events that started first in the loaded scene.
  static inline platform::Ref<CarriedLoads> onVehicle;

  // Shows the slot's object; a missing one throws SceneDataError.
  virtual void ShowTractorItem(int index) = 0;
  virtual void ShowLoad(LoadSlot slot) = 0;
};

}  // namespace game
