#pragma once
// What the window draws the game from: the game's camera, framed by the
// window's own two rules. Neither changes the scene; the game's cameras keep
// moving as the game moves them.
//
// - A driving camera (one that follows a vehicle) is pulled back and up in
//   proportion to what the vehicle tows beyond its own length, so a trolley
//   or a towed bus shows whole behind it instead of filling the view.
// - In the cutscene the view moves slowly round the set piece on show, from
//   where the scene's camera stands, instead of holding a still picture.

#include <optional>

#include "app/window/view_point.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace farmapp::window {

class GameView {
 public:
  std::optional<ViewPoint> View(platform::Engine& engine);

 private:
  void FindCutscene(platform::Engine& engine);
  void FollowSetPiece(platform::Engine& engine, ViewPoint& view);

  int scene_loads_seen_ = -1;
  const void* cutscene_ = nullptr;  // the cutscene's manager, while its scene is loaded
  const platform::SceneObject* piece_ = nullptr;
  double piece_shown_at_ = 0.0;
};

// How far behind the vehicle's own back what it tows reaches, in metres
// along its length (0 when it tows nothing).
float TowedReach(const platform::SceneObject& vehicle);

}  // namespace farmapp::window
