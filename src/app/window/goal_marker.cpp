#include "app/window/goal_marker.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/hud_marks.h"
#include "app/window/ui_fonts.h"
#include "game/fieldwork/field_bar_caption.h"
#include "game/level/game_manager.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// The canvas's usable area: a margin all round, and below the strip at the
// top where the ad networks' small banners are anchored.
constexpr float kEdgeMargin = 16.0f;
constexpr float kTopStrip = 100.0f;
// Room left between the goal's drawing and what it keeps clear of.
constexpr float kClearance = 6.0f;
// The marker: a label box over a tip pointing down at the goal.
constexpr float kLabelFont = 24.0f;
constexpr float kLabelHeight = 36.0f;
constexpr float kLabelPadding = 12.0f;
constexpr float kTipHeight = 16.0f;
// The edge pointer: a square's worth of arrow head, its label beside it.
constexpr float kPointerSize = 56.0f;
// A marker moved this far off the goal is joined to it by a line.
constexpr float kLeaderAfter = 12.0f;
// How high over the goal's own point the marker's tip stands.
constexpr float kMarkerHeight = 3.0f;
// A cover this much of the canvas or more is over the whole view.
constexpr float kWholeScreenShare = 0.85f;
constexpr float kSeenAlpha = 0.02f;

CanvasRect Area(glm::vec2 canvas) {
  return {kEdgeMargin, kEdgeMargin, canvas.x - 2.0f * kEdgeMargin, canvas.y - kEdgeMargin - kTopStrip};
}

bool Inside(const CanvasRect& inner, const CanvasRect& outer) {
  return inner.x >= outer.x - 1e-3f && inner.y >= outer.y - 1e-3f && inner.x + inner.z <= outer.x + outer.z + 1e-3f &&
         inner.y + inner.w <= outer.y + outer.w + 1e-3f;
}

CanvasRect Grown(const CanvasRect& r, float by) { return {r.x - by, r.y - by, r.z + 2.0f * by, r.w + 2.0f * by}; }

CanvasRect Union(const CanvasRect& a, const CanvasRect& b) {
  const glm::vec2 lo = glm::min(glm::vec2(a.x, a.y), glm::vec2(b.x, b.y));
  const glm::vec2 hi = glm::max(glm::vec2(a.x + a.z, a.y + a.w), glm::vec2(b.x + b.z, b.y + b.w));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float LabelWidth(const std::string& label) { return platform::TextWidth(label, kLabelFont) + 2.0f * kLabelPadding; }

void Shift(GoalSight& sight, glm::vec2 by) {
  sight.at += by;
  sight.box.x += by.x;
  sight.box.y += by.y;
  sight.label_box.x += by.x;
  sight.label_box.y += by.y;
}

// Moves the drawing into the area as a whole, so a marker near an edge keeps
// its label on screen.
void KeepInArea(GoalSight& sight, const CanvasRect& area) {
  glm::vec2 by(0.0f);
  by.x = std::max(0.0f, area.x - sight.box.x) - std::max(0.0f, sight.box.x + sight.box.z - (area.x + area.z));
  by.y = std::max(0.0f, area.y - sight.box.y) - std::max(0.0f, sight.box.y + sight.box.w - (area.y + area.w));
  Shift(sight, by);
}

// Off every rectangle it meets, by the shortest move that keeps it in the
// area and clear of them all: moves that set it beside one of them, then
// beside the next one met from there (a gap between the pedals and the
// minimap, say).
void MoveOffCovers(GoalSight& sight, const CanvasRect& area, const std::vector<CanvasRect>& keep_clear) {
  const bool along_x =
      sight.form == GoalSight::Form::EdgePointer && std::fabs(sight.direction.y) >= std::fabs(sight.direction.x);
  const bool along_y = sight.form == GoalSight::Form::EdgePointer && !along_x;
  auto moved = [&](glm::vec2 by) {
    return CanvasRect{sight.box.x + by.x, sight.box.y + by.y, sight.box.z, sight.box.w};
  };
  auto blocker = [&](const CanvasRect& box) -> const CanvasRect* {
    for (const CanvasRect& r : keep_clear) {
      if (RectsOverlap(box, Grown(r, kClearance))) return &r;
    }
    return nullptr;
  };
  auto moves_beside = [&](const CanvasRect& box, const CanvasRect& cover, std::vector<glm::vec2>& out, glm::vec2 from) {
    const CanvasRect r = Grown(cover, kClearance);
    const glm::vec2 moves[4] = {{r.x - (box.x + box.z), 0.0f}, {r.x + r.z - box.x, 0.0f},
                                {0.0f, r.y - (box.y + box.w)}, {0.0f, r.y + r.w - box.y}};
    for (const glm::vec2& move : moves) out.push_back(from + move);
  };
  const CanvasRect* first = blocker(sight.box);
  if (!first) return;
  std::vector<glm::vec2> tries;
  moves_beside(sight.box, *first, tries, glm::vec2(0.0f));
  // A few steps deep: from beside one cover to beside the next, as far as
  // a column of covers goes (the pause control, the minimap, a pedal).
  size_t begin = 0;
  for (int depth = 0; depth < 4 && tries.size() < 256; ++depth) {
    const size_t end = tries.size();
    for (size_t i = begin; i < end; ++i) {
      const CanvasRect box = moved(tries[i]);
      if (!Inside(box, Grown(area, kPointerSize))) continue;  // gone far past the screen: no way on from there
      if (const CanvasRect* next = blocker(box)) moves_beside(box, *next, tries, tries[i]);
    }
    begin = end;
  }
  // An edge pointer leaves its edge only when sliding along it cannot free
  // it: a move away from the edge counts thrice its length.
  auto cost = [&](glm::vec2 by) {
    return glm::length(glm::vec2(along_y ? 3.0f * by.x : by.x, along_x ? 3.0f * by.y : by.y));
  };
  const glm::vec2* best = nullptr;
  for (const glm::vec2& by : tries) {
    const CanvasRect box = moved(by);
    if (!Inside(box, area) || blocker(box)) continue;
    if (!best || cost(by) < cost(*best)) best = &by;
  }
  if (best) Shift(sight, *best);  // hemmed in: left where it is, and counted as covered
}

glm::mat4 ViewProjection(const ViewPoint& view, float aspect) {
  // As the scene renderer draws it, so the marker sits where the goal is drawn.
  const glm::mat4 look = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
  return glm::perspectiveLH_NO(glm::radians(view.field_of_view), aspect, view.near_clip, view.far_clip) * look;
}

// The label over the tip; when the goal stands so far off that it shows in
// the strip at the top, where the label may not go, the label hangs just
// under the goal (or the strip) with the tip on its top pointing up at it.
GoalSight Marker(glm::vec2 tip, const CanvasRect& area, GoalSight sight) {
  const float width = LabelWidth(sight.label);
  sight.form = GoalSight::Form::Marker;
  sight.label_below = tip.y + kTipHeight + kLabelHeight > area.y + area.w;
  if (sight.label_below) tip.y = std::min(tip.y, area.y + area.w);
  sight.at = tip;
  const float label_y = sight.label_below ? tip.y - kTipHeight - kLabelHeight : tip.y + kTipHeight;
  sight.box = {tip.x - 0.5f * width, sight.label_below ? label_y : tip.y, width, kTipHeight + kLabelHeight};
  sight.label_box = {tip.x - 0.5f * width, label_y, width, kLabelHeight};
  return sight;
}

// Where the line from the area's centre in `direction` leaves the area,
// drawn inside it; the label lies on the screen's side of the pointer.
GoalSight EdgePointer(const CanvasRect& area, glm::vec2 direction, GoalSight sight) {
  const glm::vec2 centre(area.x + 0.5f * area.z, area.y + 0.5f * area.w);
  const glm::vec2 half(0.5f * area.z - 0.5f * kPointerSize, 0.5f * area.w - 0.5f * kPointerSize);
  const float reach = std::min(std::fabs(direction.x) > 1e-6f ? half.x / std::fabs(direction.x) : 1e9f,
                               std::fabs(direction.y) > 1e-6f ? half.y / std::fabs(direction.y) : 1e9f);
  sight.form = GoalSight::Form::EdgePointer;
  sight.direction = direction;
  sight.at = centre + direction * reach;
  const CanvasRect head{sight.at.x - 0.5f * kPointerSize, sight.at.y - 0.5f * kPointerSize, kPointerSize, kPointerSize};
  const float width = LabelWidth(sight.label);
  // Beside the head towards the middle of the screen: under or over it at
  // the top and bottom edges, to its left or right at the sides.
  glm::vec2 label_centre = sight.at;
  if (std::fabs(direction.y) * half.x >= std::fabs(direction.x) * half.y) {
    label_centre.y -= (direction.y > 0.0f ? 1.0f : -1.0f) * (0.5f * kPointerSize + 0.5f * kLabelHeight + 4.0f);
  } else {
    label_centre.x -= (direction.x > 0.0f ? 1.0f : -1.0f) * (0.5f * kPointerSize + 0.5f * width + 4.0f);
  }
  const CanvasRect label{label_centre.x - 0.5f * width, label_centre.y - 0.5f * kLabelHeight, width, kLabelHeight};
  sight.box = Union(head, label);
  sight.label_box = label;
  return sight;
}

glm::vec2 ToCanvas(const glm::vec4& clip, glm::vec2 canvas) {
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * canvas.x, (ndc.y * 0.5f + 0.5f) * canvas.y};
}

bool Seen(const platform::SceneObject& object) {
  if (const auto* image = object.GetComponent<platform::Image>(); image && image->enabled()) {
    const float alpha = image->color.a * (image->texture ? image->texture->tint.a : 1.0f);
    if (alpha > kSeenAlpha) return true;
  }
  if (const auto* slider = object.GetComponent<platform::Slider>(); slider && slider->enabled()) return true;
  if (const auto* button = object.GetComponent<platform::Button>(); button && button->enabled()) return true;
  const auto* text = object.GetComponent<platform::Text>();
  return text && text->enabled() && !text->text.empty();
}

}  // namespace

bool RectsOverlap(const CanvasRect& a, const CanvasRect& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

const char* GoalWord(game::GoalKind kind) {
  switch (kind) {
    case game::GoalKind::Vehicle: return platform::N_("Tractor");
    case game::GoalKind::PickUp: return platform::N_("Pick-up");
    case game::GoalKind::CheckPoint: return platform::N_("Checkpoint");
    case game::GoalKind::Field: return platform::N_("Field");
    case game::GoalKind::Finish: return platform::N_("Finish");
    case game::GoalKind::None: break;
  }
  return "";
}

GoalSight PlaceGoal(const ViewPoint& view, glm::vec2 canvas, game::GoalKind kind, glm::vec3 point, float metres,
                    const std::vector<CanvasRect>& keep_clear) {
  GoalSight sight;
  sight.kind = kind;
  sight.metres = metres;
  sight.label = platform::Tr(GoalWord(kind)) + " " + std::to_string(static_cast<int>(std::lround(metres))) + " m";
  const CanvasRect area = Area(canvas);
  const glm::vec4 clip = ViewProjection(view, canvas.x / canvas.y) * glm::vec4(point, 1.0f);
  const glm::vec2 centre(area.x + 0.5f * area.z, area.y + 0.5f * area.w);
  if (clip.w > view.near_clip) {
    const glm::vec2 at = ToCanvas(clip, canvas);
    // The tip may stand in the strip at the top (the label then hangs under it).
    const CanvasRect tip{at.x - 1.0f, at.y - kTipHeight, 2.0f, kTipHeight};
    const CanvasRect reach{area.x, area.y, area.z, canvas.y - kEdgeMargin - area.y};
    if (Inside(tip, reach)) {
      sight = Marker(at, area, sight);
      sight.goal_at = at;
      KeepInArea(sight, area);
      MoveOffCovers(sight, area, keep_clear);
      return sight;
    }
    sight =
        EdgePointer(area, at - centre == glm::vec2(0.0f) ? glm::vec2(0.0f, 1.0f) : glm::normalize(at - centre), sight);
  } else {
    // Behind the eye, dividing by the (negative) depth would turn the
    // picture over; the sides are read undivided. Behind is down, so a goal
    // straight behind gets the pointer at the bottom edge.
    glm::vec2 away = glm::vec2(clip) / std::max(std::fabs(clip.w), 1e-4f);
    away.y = std::min(away.y, -0.3f * glm::length(away) - 1e-3f);
    sight = EdgePointer(area, glm::normalize(away), sight);
  }
  // Near a corner the label would reach past the edge beside the head.
  KeepInArea(sight, area);
  MoveOffCovers(sight, area, keep_clear);
  return sight;
}

bool IdleFieldBar(const platform::SceneObject& object) {
  const auto* bar = object.GetComponent<game::FieldBarCaption>();
  if (!bar) return false;
  const platform::Text* caption = bar->caption.TryGet();
  return !caption || caption->text.empty();
}

ScreenCovers CoversOnScreen(platform::Engine& engine, glm::vec2 canvas) {
  ScreenCovers covers;
  const float whole = kWholeScreenShare * canvas.x * canvas.y;
  auto add = [&](const CanvasRect& r) {
    if (r.z * r.w >= whole) {
      covers.whole_screen_covered = true;
    } else {
      covers.keep_clear.push_back(r);
    }
  };
  if (auto* ui = engine.TryService<platform::UISystem>()) {
    for (platform::UIRect* rect : ui->DrawOrder()) {
      const platform::SceneObject& object = rect->sceneObject();
      if (object.GetComponent<platform::Canvas>() || !Seen(object) || IdleFieldBar(object)) continue;
      add(rect->ScreenRect());
    }
  }
  if (auto* ads = engine.TryService<platform::ads::AdScreen>()) {
    for (const platform::ads::AdControl& control : ads->Controls()) add(control.rect);
  }
  return covers;
}

std::optional<glm::vec3> PlayerPlace() {
  const game::GameManager* director = game::GameManager::instance.TryGet();
  if (!director) return std::nullopt;
  if (const platform::SceneObject* walker = director->Player.TryGet(); walker && walker->activeInHierarchy()) {
    return walker->transform().position();
  }
  if (director->vheno >= 0 && static_cast<size_t>(director->vheno) < director->Vehicale.size()) {
    const platform::SceneObject* vehicle = director->Vehicale[static_cast<size_t>(director->vheno)].TryGet();
    if (vehicle && vehicle->activeInHierarchy()) return vehicle->transform().position();
  }
  return std::nullopt;
}

std::optional<GoalSight> SightOfNextGoal(platform::Engine& engine, const ViewPoint& view, glm::vec2 canvas,
                                         const std::vector<CanvasRect>& extra_clear) {
  const game::NextGoal goal = game::FindNextGoal();
  const std::optional<glm::vec3> player = PlayerPlace();
  if (goal.kind == game::GoalKind::None || !player) return std::nullopt;
  ScreenCovers covers = CoversOnScreen(engine, canvas);
  if (covers.whole_screen_covered) return std::nullopt;
  covers.keep_clear.insert(covers.keep_clear.end(), extra_clear.begin(), extra_clear.end());
  const glm::vec3 over = goal.position + glm::vec3(0.0f, kMarkerHeight, 0.0f);
  const float metres = glm::length(glm::vec2(goal.position.x - player->x, goal.position.z - player->z));
  return PlaceGoal(view, canvas, goal.kind, over, metres, covers.keep_clear);
}

std::optional<bool> GoalShownThisFrame(platform::Engine& engine, const ViewPoint& view, glm::vec2 canvas,
                                       const std::vector<CanvasRect>& extra_clear) {
  if (!game::GameManager::instance || !game::GameManager::m_startTimer) return std::nullopt;
  if (game::FindNextGoal().kind == game::GoalKind::None) return std::nullopt;
  ScreenCovers covers = CoversOnScreen(engine, canvas);
  if (covers.whole_screen_covered) return std::nullopt;
  const std::optional<GoalSight> sight = SightOfNextGoal(engine, view, canvas, extra_clear);
  if (!sight || !Inside(sight->box, {0.0f, 0.0f, canvas.x, canvas.y})) return false;
  covers.keep_clear.insert(covers.keep_clear.end(), extra_clear.begin(), extra_clear.end());
  for (const CanvasRect& r : covers.keep_clear) {
    if (RectsOverlap(sight->box, r)) return false;
  }
  return true;
}

void PaintGoalSight(const GoalSight& sight, const platform::CanvasScaler& scaler) {
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  const float s = scaler.scale();
  auto at = [&](glm::vec2 p) {
    const glm::vec2 w = scaler.ToWindow(p);
    return ImVec2(w.x, w.y);
  };
  auto colour = [](glm::vec3 c, int alpha) {
    return IM_COL32(static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b), alpha);
  };
  const ImU32 fill = colour(kGoalFill, 255);
  const ImU32 ink = colour(kGoalEdge, 255);
  const ImU32 edge = colour(kGoalEdge, 230);
  if (sight.form == GoalSight::Form::Marker) {
    const glm::vec2 tip = sight.at;
    if (glm::length(sight.goal_at - tip) > kLeaderAfter) {
      draw.AddLine(at(tip), at(sight.goal_at), edge, 5.0f * s);
      draw.AddLine(at(tip), at(sight.goal_at), fill, 2.5f * s);
      draw.AddCircleFilled(at(sight.goal_at), 6.0f * s, fill);
      draw.AddCircle(at(sight.goal_at), 6.0f * s, edge, 0, 2.0f * s);
    }
    const glm::vec2 base(tip.x, tip.y + (sight.label_below ? -kTipHeight : kTipHeight));
    const ImVec2 points[3] = {at(tip), at(base + glm::vec2(10.0f, 1.0f)), at(base + glm::vec2(-10.0f, 1.0f))};
    draw.AddTriangleFilled(points[0], points[1], points[2], fill);
    draw.AddTriangle(points[0], points[1], points[2], edge, 2.0f * s);
  } else {
    const glm::vec2 d = sight.direction;
    const glm::vec2 side(-d.y, d.x);
    const float h = 0.5f * kPointerSize;
    const ImVec2 head = at(sight.at + d * h), left = at(sight.at - d * (0.6f * h) + side * h),
                 right = at(sight.at - d * (0.6f * h) - side * h);
    draw.AddTriangleFilled(head, left, right, fill);
    draw.AddTriangle(head, left, right, edge, 3.0f * s);
  }
  const CanvasRect& label = sight.label_box;
  const ImVec2 lo = at({label.x, label.y + label.w});
  const ImVec2 hi = at({label.x + label.z, label.y});
  draw.AddRectFilled(lo, hi, fill, 8.0f * s);
  draw.AddRect(lo, hi, edge, 8.0f * s, 0, 2.0f * s);
  const float size = kLabelFont * s;
  const float text_width = platform::TextWidth(sight.label, kLabelFont) * s;
  AddUiText(draw, size, ImVec2(lo.x + 0.5f * (hi.x - lo.x - text_width), lo.y + 0.5f * (hi.y - lo.y - size)), ink,
            sight.label);
}

}  // namespace farmapp::window
