/*
 * Marks the field and its remaining tiles in the 3D scene as stretched boxes, paints the minimap
 * and the goal's sight on the canvas, and counts the frames in which the goal was shown. The world
 * half works in metres on the ground plane, where a glm::vec2's y holds the world's z. The
 * painting and the count both take the minimap's rectangle from OwnRects, but only the painting
 * also keeps clear of the hint lines.
 */
#include "app/window/way_overlay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/scene_renderer.h"
#include "game/route/next_goal.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// The field's outline: a strip round it just outside its pieces, and a
// stake with a flag every few metres along it.
constexpr float kBorderWidth = 0.6f;
constexpr float kBorderHeight = 0.08f;
constexpr float kStakeGap = 6.0f;
constexpr float kStakeHeight = 1.6f;
const glm::vec4 kBorderColour(1.0f, 0.86f, 0.2f, 0.95f);
const glm::vec4 kStakeColour(0.96f, 0.95f, 0.9f, 1.0f);
const glm::vec4 kFlagColour(1.0f, 0.42f, 0.1f, 1.0f);

// What is left of the field to work: each tile tinted, and once few are
// left, a flagged pole over each, so the last ones are found from the seat.
constexpr int kFewLeft = 40;
constexpr float kTileTint = 2.6f;  // the tiles are 3 m squares
constexpr float kPoleHeight = 2.6f;
const glm::vec4 kLeftTint(1.0f, 0.9f, 0.25f, 0.22f);
const glm::vec4 kPoleColour(1.0f, 0.42f, 0.1f, 1.0f);

// The scale applies first and the move second, so `centre` is not stretched by `size`. Boxes that
// stand on the ground therefore pass half their height as the centre's y.
glm::mat4 BoxAt(glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

void MarkTilesLeft(SceneRenderer& renderer) {
  const std::vector<glm::vec3> left = game::TilesLeftToWork();
  // Decided once for the whole list: at 40 tiles every one gets a pole, at 41 none does.
  const bool few = static_cast<int>(left.size()) <= kFewLeft;
  for (const glm::vec3& tile : left) {
    renderer.AddMarker("Box", BoxAt({tile.x, 0.05f, tile.z}, {kTileTint, 0.02f, kTileTint}), kLeftTint);
    if (!few) continue;
    renderer.AddMarker("Box", BoxAt({tile.x, 0.5f * kPoleHeight, tile.z}, {0.12f, kPoleHeight, 0.12f}), kPoleColour);
    renderer.AddMarker("Box", BoxAt({tile.x + 0.25f, kPoleHeight - 0.2f, tile.z}, {0.45f, 0.3f, 0.04f}), kStakeColour);
  }
}

}  // namespace

void WayOverlay::MarkWorld(SceneRenderer& renderer) const {
  const std::optional<game::FieldExtent> field = game::FieldToWork();
  if (!field) return;
  MarkTilesLeft(renderer);
  // Moves the strip's centre line out by half its width, so its inner edge meets the field's edge:
  // a field from 0 to 30 gives -0.3 to 30.3.
  const glm::vec2 lo = field->lo - glm::vec2(0.5f * kBorderWidth), hi = field->hi + glm::vec2(0.5f * kBorderWidth);
  const glm::vec2 size = hi - lo, mid = 0.5f * (lo + hi);
  const float y = 0.5f * kBorderHeight + 0.02f;
  for (float z : {lo.y, hi.y}) {
    renderer.AddMarker("Box", BoxAt({mid.x, y, z}, {size.x + kBorderWidth, kBorderHeight, kBorderWidth}),
                       kBorderColour);
  }
  for (float x : {lo.x, hi.x}) {
    renderer.AddMarker("Box", BoxAt({x, y, mid.y}, {kBorderWidth, kBorderHeight, size.y + kBorderWidth}),
                       kBorderColour);
  }
  auto stake = [&](glm::vec2 at) {
    renderer.AddMarker("Box", BoxAt({at.x, 0.5f * kStakeHeight, at.y}, {0.15f, kStakeHeight, 0.15f}), kStakeColour);
    renderer.AddMarker("Box", BoxAt({at.x + 0.3f, kStakeHeight - 0.25f, at.y}, {0.5f, 0.35f, 0.04f}), kFlagColour);
  };
  // Rounds to whole gaps so the stakes are evenly spaced: 30.6 / 6 gives 5 gaps of 6.12. At least
  // one gap keeps the corner stakes on a very short side.
  const int along_x = std::max(1, static_cast<int>(std::lround(size.x / kStakeGap)));
  const int along_z = std::max(1, static_cast<int>(std::lround(size.y / kStakeGap)));
  // Each side stops short of its far corner, which another side plants, so each corner gets one
  // stake. Opposite sides run in opposite directions to make this work.
  for (int i = 0; i < along_x; ++i) {
    const float x = lo.x + size.x * static_cast<float>(i) / static_cast<float>(along_x);
    stake({x, lo.y});
    stake({lo.x + hi.x - x, hi.y});
  }
  for (int i = 0; i < along_z; ++i) {
    const float z = lo.y + size.y * static_cast<float>(i) / static_cast<float>(along_z);
    stake({hi.x, z});
    stake({lo.x, lo.y + hi.y - z});
  }
}

std::vector<CanvasRect> WayOverlay::OwnRects(glm::vec2 canvas) { return {MinimapRect(canvas)}; }

void WayOverlay::PaintUnderUi(platform::Engine& engine, const std::optional<ViewPoint>& view, glm::vec2 window_size,
                              const std::vector<CanvasRect>& lines) {
  if (!view) return;
  const platform::CanvasScaler scaler(window_size);
  const glm::vec2 canvas = scaler.canvasSize();
  minimap_.Paint(engine, scaler);
  std::vector<CanvasRect> clear = OwnRects(canvas);
  clear.insert(clear.end(), lines.begin(), lines.end());
  if (const std::optional<GoalSight> sight = SightOfNextGoal(engine, *view, canvas, clear)) {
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
  // A frame without an answer counts in neither total, so shown never exceeds played.
  if (!shown) return;
  ++played_;
  shown_ += *shown ? 1 : 0;
}

}  // namespace farmapp::window
