#pragma once
// The lock of one level button. Each button of the two level panels carries
// one of these; on its first frame it reads the button's level index from
// the name of its own object ("0" .. "23") and lets the button be pressed
// only when that panel's unlock counter has reached the index. A locked
// button shows the button's own non-interactable look.
//
// The two classes differ only in the counter they read; the digit in the
// class name does not match the digit in the key.

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/render/render.h"

namespace game {

// A name that is not a level index in decimal digits is a fault of the scene:
// one error line, and the button stays as the scene set it.

// On the first panel's buttons (levels 0-11): reads "LevelsUnlocked".
class LevelUnlock1 : public platform::Component {
 public:
  void Start() override;
  int level() const { return levelnum; }

 private:
  std::string nam;
  int levelnum = 0;
};

// On the second panel's buttons (levels 12-23): reads "LevelsUnlocked1".
class LevelUnlock : public platform::Component {
 public:
  // The locked look, set in the scene; the button's own disabled look is what shows.
  std::shared_ptr<platform::Texture> Locked;

  void Start() override;
  int level() const { return levelnum; }
  static void Describe(platform::Fields<LevelUnlock>& f);

 private:
  std::string nam;
  int levelnum = 0;
};

}  // namespace game
