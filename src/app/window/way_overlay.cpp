#include "app/window/way_overlay.h"

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

std::vector<CanvasRect> WayOverlay::OwnRects(glm::vec2) { return {}; }

void WayOverlay::PaintUnderUi(platform::Engine& engine, const std::optional<ViewPoint>& view, glm::vec2 window_size) {
  if (!view) return;
  const platform::CanvasScaler scaler(window_size);
  const glm::vec2 canvas = scaler.canvasSize();
  if (const std::optional<GoalSight> sight = SightOfNextGoal(engine, *view, canvas, OwnRects(canvas))) {
    PaintGoalSight(*sight, scaler);
  }
}

void GoalShownCount::AfterFrame(platform::Engine& engine) {
  auto* ui = engine.TryService<platform::UISystem>();
  if (!ui) return;
  const std::optional<ViewPoint> view = view_.View(engine);
  if (!view) return;
  const glm::vec2 canvas = ui->scaler().canvasSize();
  const std::optional<bool> shown = GoalShownThisFrame(engine, *view, canvas, WayOverlay::OwnRects(canvas));
  if (!shown) return;
  ++played_;
  shown_ += *shown ? 1 : 0;
}

}  // namespace farmapp::window
