#include "app/window/way_overlay.h"

#include "app/window/goal_marker.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

void WayOverlay::PaintUnderUi(platform::Engine& engine, const std::optional<ViewPoint>& view, glm::vec2 window_size) {
  if (!view) return;
  const platform::CanvasScaler scaler(window_size);
  if (const std::optional<GoalSight> sight = SightOfNextGoal(engine, *view, scaler.canvasSize())) {
    PaintGoalSight(*sight, scaler);
  }
}

}  // namespace farmapp::window
