#pragma once
// What the window draws the game from: the game's camera, framed by the
// window's own two rules. Neither changes the scene; the game's cameras keep
// moving as the game moves them.
//
// - A driving camera (one that follows a vehicle) is pulled back and up in
//   proportion to what the vehicle tows beyond its own length, so a trolley
//   or a towed bus shows whole behind it instead of filling the view. Its
//   sightline to the vehicle keeps the vehicle in sight: what stands between
//   (a house the road passes behind) is drawn see-through.
// - In the cutscene the view moves slowly round the set piece on show, from
//   where the scene's camera stands, instead of holding a still picture.

#include <optional>

#include "app/render/view_point.h"
#include "platform/core/ref.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace game {
class CutSceneManager;
}

namespace farmapp::window {

class GameView {
 public:
  std::optional<ViewPoint> View(platform::Engine& engine);
  // Notes what the view follows on a frame the game stepped but the window
  // did not draw (fast-forward), so a drawn frame shows what it shows in a
  // run that draws every frame. View does the same on the frames it draws.
  void Follow(platform::Engine& engine);

 private:
  void FindCutscene(platform::Engine& engine);
  void FollowSetPiece(platform::Engine& engine, ViewPoint& view);

  int scene_loads_seen_ = -1;
  platform::Ref<game::CutSceneManager> cutscene_;  // while the cutscene's scene is loaded
  platform::Ref<platform::SceneObject> piece_;      // the set piece on show
  double piece_shown_at_ = 0.0;
};

// How far behind the vehicle's own back what it tows reaches, in metres
// along its length (0 when it tows nothing).
float TowedReach(const platform::SceneObject& vehicle);

}  // namespace farmapp::window
