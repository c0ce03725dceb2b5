#pragma once
// The main menu. Its component is written with the rest of the menu; the
// chosen level index lives here because every scene reads it.

#include "platform/engine.h"

namespace game {

class MainMenuManager : public platform::Component {
 public:
  // The level index chosen in the menu: 0 until the first choice, kept for
  // the whole run of the game (scene loads do not touch it).
  static inline int Level_num = 0;
};

}  // namespace game
