#pragma once
// The window's own help for finding the way, drawn from what the game shows:
// the outline of the field to work, the next goal's marker or edge pointer
// and the minimap. It reads the game and writes nothing.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/game_view.h"
#include "app/render/view_point.h"
#include "app/window/goal_marker.h"
#include "app/window/minimap.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class SceneRenderer;

class WayOverlay {
 public:
  // Before the scene is drawn: the level's field to work, outlined in the
  // world by a bright border and flagged stakes, so it reads from the
  // driving camera before the first tile turns.
  void MarkWorld(SceneRenderer& renderer) const;

  // Before the scene's UI, so every panel lies over what is painted here;
  // the goal's drawing keeps clear of `lines` too (the hint lines' boxes).
  void PaintUnderUi(platform::Engine& engine, const std::optional<ViewPoint>& view, glm::vec2 window_size,
                    const std::vector<CanvasRect>& lines = {});

  // What the window's own drawing takes on a canvas, which the goal's keeps clear of.
  static std::vector<CanvasRect> OwnRects(glm::vec2 canvas);

  // The scene's roads, as the minimap reads them.
  const RoadNetwork& Roads(platform::Engine& engine) { return minimap_.Roads(engine); }

 private:
  Minimap minimap_;
};

// Counts, frame by frame, how often the next goal is shown while a level is
// played, from the game's view whether or not the frame is drawn.
class GoalShownCount {
 public:
  // After every frame the game steps.
  void AfterFrame(platform::Engine& engine);
  int64_t played() const { return played_; }
  int64_t shown() const { return shown_; }
  void Reset() { played_ = shown_ = 0; }

 private:
  GameView view_;
  int64_t played_ = 0;
  int64_t shown_ = 0;
};

}  // namespace farmapp::window
