#pragma once
// A waypoint set: its members are shown while the set's object is active and
// hidden while it is not, so one switch turns a group of waypoints on or off
// (and tag searches for waypoints see only the shown ones).

#include <vector>

#include "platform/engine.h"

namespace game {

class WPScript : public platform::Component {
 public:
  std::vector<platform::Ref<platform::SceneObject>> WayP;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(platform::Fields<WPScript>& f);
};

}  // namespace game
