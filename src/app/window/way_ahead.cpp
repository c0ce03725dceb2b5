#include "app/window/way_ahead.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/window/hint_line.h"
#include "app/window/ui_fonts.h"
#include "game/level/game_manager.h"
#include "game/route/next_goal.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// Points of the way closer together than this are one: the hop from the
// vehicle onto the road's centre line is no turn.
constexpr float kShortestLeg = 3.0f;
// A vehicle this near a road's centre line is on the road: the way's hop
// onto the centre line is no turn (the widest road is 12 m).
constexpr float kOnTheRoad = 7.0f;
// A way leaving the vehicle this far from its heading is a turn to make now.
constexpr float kTurnNowDegrees = 45.0f;
// The way's direction is read this far along it.
constexpr float kLookAhead = 20.0f;
// A goal further than this to one side lies on that side.
constexpr float kGoalAside = 20.0f;
// A change of direction this big is a turn (the roads meet square).
constexpr float kTurnDegrees = 30.0f;
// The way leaving the vehicle more than this far from its heading lies behind it.
constexpr float kBehindDegrees = 120.0f;
// How far off the way a join or a gate may stand and still be on it.
constexpr float kJoinOffWay = 4.0f;
constexpr float kGateOffWay = 8.0f;
// How far ahead each kind of cue is announced: a turn early enough for a
// slow reader to brake, a stop when it is in sight.
constexpr float kTurnRange = 300.0f;
constexpr float kCrossingRange = 80.0f;
constexpr float kGateRange = 100.0f;
constexpr float kArrivalRange = 60.0f;
// Closer than this, a turn or a gate is "now": no distance is given.
constexpr float kNowMetres = 25.0f;
// A vehicle held still this near a gate is held by the gate.
constexpr float kAtGateMetres = 25.0f;
// Within this of a checkpoint the line says to drive through it (and how
// the way turns just past it), whatever way the vehicle swings.
constexpr float kNearGoal = 15.0f;
constexpr float kTurnPastGoal = 25.0f;
// Driven for this long without moving (or lying tipped), the vehicle is
// stuck: against a tree, a fence, a wall.
constexpr double kStuckSeconds = 3.0;
constexpr float kStandingSpeed = 0.5f;  // metres a second
constexpr float kPedalHeld = 0.1f;
constexpr float kTippedUp = 0.5f;  // the up axis's height: leaning over 60 degrees
// Checkpoints past the goal whose way is read.
constexpr size_t kCheckPointsAhead = 2;

// In the hint line's style, above it.
constexpr float kFont = 26.0f;
constexpr float kPadding = 10.0f;
constexpr float kIcon = 26.0f;
constexpr float kGap = 8.0f;
constexpr float kLowest = 104.0f;  // the hint line's bottom
// The recover button over the stuck line: a finger's worth and more.
constexpr glm::vec2 kRecoverButton{300.0f, 64.0f};
// It may stand over the vehicle: a stuck vehicle has no road ahead to show.
constexpr float kRecoverHighest = 0.75f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float Degrees(glm::vec2 from, glm::vec2 to) { return glm::degrees(std::atan2(Cross(from, to), glm::dot(from, to))); }

// How far along `way` the point lies (its foot on the nearest leg), when it
// lies within `off` of it; the first such place.
std::optional<float> AlongWay(const std::vector<glm::vec2>& way, const std::vector<float>& at, glm::vec2 point,
                              float off) {
  for (size_t i = 1; i < way.size(); ++i) {
    const glm::vec2 d = way[i] - way[i - 1];
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(point - way[i - 1], d) / length2, 0.0f, 1.0f) : 0.0f;
    if (glm::length(way[i - 1] + d * t - point) <= off) return at[i - 1] + t * std::sqrt(length2);
  }
  return std::nullopt;
}

int RoundedMetres(float metres) { return static_cast<int>(std::lround(metres / 10.0f)) * 10; }

const platform::SceneObject* LevelVehicle(const game::GameManager& director) {
  if (director.vheno < 0 || static_cast<size_t>(director.vheno) >= director.Vehicale.size()) return nullptr;
  return director.Vehicale[static_cast<size_t>(director.vheno)].TryGet();
}

void CollectGates(platform::SceneObject& object, std::vector<platform::Ref<platform::SceneObject>>& gates) {
  if (object.CompareTag("OpenGate")) gates.emplace_back(&object);
  for (const auto& child : object.children()) CollectGates(*child, gates);
}

bool HeldStill(const game::GameManager& director) {
  const platform::SceneObject* held = director.ActiveTractor.TryGet();
  const auto* body = held ? held->GetComponent<platform::Rigidbody>() : nullptr;
  return body && body->constraints() == platform::RigidbodyConstraints::FreezeAll;
}

// A bent arrow the way the cue turns, in the box's left part.
void PaintIcon(ImDrawList& draw, WayCue cue, ImVec2 centre, float size, ImU32 colour) {
  const float h = 0.5f * size, w = 0.16f * size;
  auto at = [&](float x, float y) { return ImVec2(centre.x + x * h, centre.y + y * h); };
  switch (cue) {
    case WayCue::TurnLeft:
    case WayCue::TurnRight: {
      const float side = cue == WayCue::TurnRight ? 1.0f : -1.0f;
      const ImVec2 stem[3] = {at(-0.3f * side, 1.0f), at(-0.3f * side, -0.2f), at(0.35f * side, -0.2f)};
      draw.AddPolyline(stem, 3, colour, 0, w);
      draw.AddTriangleFilled(at(1.0f * side, -0.2f), at(0.3f * side, -0.75f), at(0.3f * side, 0.35f), colour);
      break;
    }
    case WayCue::StraightOn:
    case WayCue::Crossing:
      draw.AddLine(at(0.0f, 1.0f), at(0.0f, -0.3f), colour, w);
      draw.AddTriangleFilled(at(0.0f, -1.0f), at(0.55f, -0.3f), at(-0.55f, -0.3f), colour);
      break;
    case WayCue::TurnAround: {
      const ImVec2 hook[4] = {at(0.45f, 1.0f), at(0.45f, -0.5f), at(-0.45f, -0.5f), at(-0.45f, 0.3f)};
      draw.AddPolyline(hook, 4, colour, 0, w);
      draw.AddTriangleFilled(at(-0.45f, 1.0f), at(-0.95f, 0.3f), at(0.05f, 0.3f), colour);
      break;
    }
    default: {
      // A stop: a bar across the road.
      draw.AddRectFilled(at(-0.9f, -0.25f), at(0.9f, 0.25f), colour, 0.1f * size);
      break;
    }
  }
}

}  // namespace

std::vector<glm::vec2> WayThrough(const RoadNetwork& roads, glm::vec2 from, const std::vector<glm::vec2>& goals) {
  std::vector<glm::vec2> way{from};
  for (const glm::vec2& goal : goals) {
    const std::vector<glm::vec2> leg = roads.Route(from, goal);
    way.insert(way.end(), leg.begin() + (leg.empty() ? 0 : 1), leg.end());
    from = goal;
  }
  return way;
}

namespace {

// The way with the hop onto the road's centre line and legs too short to
// matter left out, and how far along it each of its points lies.
struct SimpleWay {
  std::vector<glm::vec2> points;
  std::vector<float> at;
};

SimpleWay Simplified(const std::vector<glm::vec2>& full_way) {
  SimpleWay way;
  for (size_t i = 0; i < full_way.size(); ++i) {
    const glm::vec2& p = full_way[i];
    if (i == 1 && full_way.size() > 2 && glm::length(p - full_way[0]) < kOnTheRoad) continue;
    if (way.points.empty() || glm::length(p - way.points.back()) >= kShortestLeg) way.points.push_back(p);
  }
  way.at.assign(way.points.size(), 0.0f);
  for (size_t i = 1; i < way.points.size(); ++i) {
    way.at[i] = way.at[i - 1] + glm::length(way.points[i] - way.points[i - 1]);
  }
  return way;
}

// The first turn of the way, or "Straight on" to its end.
WayAhead FirstTurn(const SimpleWay& way) {
  const std::vector<glm::vec2>& p = way.points;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    const float turn = Degrees(p[i] - p[i - 1], p[i + 1] - p[i]);
    if (std::fabs(turn) <= kTurnDegrees) continue;
    // Seen from above, x east and z north: a turn clockwise (to the right) turns the direction negatively.
    const WayCue cue = std::fabs(turn) > 180.0f - kTurnDegrees ? WayCue::TurnAround
                       : turn < 0.0f                           ? WayCue::TurnRight
                                                               : WayCue::TurnLeft;
    return {cue, way.at[i]};
  }
  return {WayCue::StraightOn, way.at.back()};
}

// The point `metres` along the way (its end if it is shorter).
glm::vec2 AheadOnTheWay(const SimpleWay& way, float metres) {
  for (size_t i = 1; i < way.points.size(); ++i) {
    if (way.at[i] < metres) continue;
    const float leg = way.at[i] - way.at[i - 1];
    const float t = leg > 0.0f ? (metres - way.at[i - 1]) / leg : 1.0f;
    return glm::mix(way.points[i - 1], way.points[i], t);
  }
  return way.points.back();
}

// At the checkpoint: through it first, then the turn just past it.
WayAhead ThroughTheCheckpoint(const WayAhead& turn, float goal_metres) {
  const bool turns =
      (turn.cue == WayCue::TurnLeft || turn.cue == WayCue::TurnRight) && turn.metres <= goal_metres + kTurnPastGoal;
  if (!turns) return {WayCue::Through, goal_metres};
  return {turn.cue == WayCue::TurnLeft ? WayCue::ThroughThenLeft : WayCue::ThroughThenRight, goal_metres};
}

// Anything on the way before the turn comes first (the goal at the way's
// end, a gate, a crossing); any of it beats "Straight on", which is where
// nothing is near.
WayAhead StopBeforeTheTurn(const SimpleWay& way, WayAhead next, const WayStops& stops) {
  const float turn_at = next.metres;
  auto sooner = [&](WayCue cue, float metres, float range) {
    if (metres > range || metres > turn_at + 1.0f) return;
    if (next.cue == WayCue::StraightOn || metres < next.metres) next = {cue, metres};
  };
  if (next.cue != WayCue::StraightOn && next.metres > kTurnRange) next.cue = WayCue::StraightOn;
  if (next.cue == WayCue::StraightOn && turn_at >= way.at.back()) {
    // No turn before the way's end: the goal itself is the next thing there.
    if (stops.goal == game::GoalKind::PickUp) sooner(WayCue::PickUpAhead, way.at.back(), kArrivalRange);
    if (stops.goal == game::GoalKind::Finish) sooner(WayCue::FinishAhead, way.at.back(), kArrivalRange);
  }
  for (const glm::vec2& gate : stops.gates) {
    if (const std::optional<float> metres = AlongWay(way.points, way.at, gate, kGateOffWay)) {
      sooner(WayCue::GateAhead, *metres, kGateRange);
    }
  }
  for (const RoadJoin& join : stops.joins) {
    const std::optional<float> metres = AlongWay(way.points, way.at, join.at, kJoinOffWay);
    // A join the way turns at is that turn's; one just behind is passed.
    if (!metres || *metres < kShortestLeg || std::fabs(*metres - turn_at) < kJoinOffWay) continue;
    sooner(WayCue::Crossing, *metres, kCrossingRange);
  }
  return next;
}

}  // namespace

WayAhead ReadWay(const std::vector<glm::vec2>& full_way, glm::vec2 heading, const WayStops& stops) {
  const SimpleWay way = Simplified(full_way);
  if (way.points.size() < 2) return {};
  const std::optional<float> goal_metres = AlongWay(way.points, way.at, stops.goal_at, kJoinOffWay);
  const bool near_checkpoint = stops.goal == game::GoalKind::CheckPoint && goal_metres && *goal_metres <= kNearGoal;
  if (!near_checkpoint && glm::length(heading) > 1e-4f) {
    // Off the way's direction (off the road, or turned about): first face
    // it, as seen a little way along it, so a junction just overshot is a
    // turn into the road behind, not a turn about.
    const float off = Degrees(heading, AheadOnTheWay(way, kLookAhead) - way.points[0]);
    if (std::fabs(off) > kBehindDegrees) return {WayCue::TurnAround, 0.0f};
    if (std::fabs(off) > kTurnNowDegrees) {
      const float goal_side = Degrees(heading, stops.goal_at - way.points[0]);
      const bool goal_other_side = std::fabs(goal_side) > kGoalAside && (goal_side < 0.0f) != (off < 0.0f);
      if (goal_other_side) return {off < 0.0f ? WayCue::RightOntoTheRoad : WayCue::LeftOntoTheRoad, 0.0f};
      return {off < 0.0f ? WayCue::TurnRight : WayCue::TurnLeft, 0.0f};
    }
  }
  const WayAhead turn = FirstTurn(way);
  if (near_checkpoint) return ThroughTheCheckpoint(turn, *goal_metres);
  return StopBeforeTheTurn(way, turn, stops);
}

std::string WayAheadText(const WayAhead& ahead) {
  using platform::Tr;
  const bool now = ahead.metres < kNowMetres;
  // Each sentence whole, its distance filled in, so a translation orders its own words.
  const std::string metres = std::to_string(RoundedMetres(ahead.metres));
  auto in = [&](const char* shape) { return platform::Fill(Tr(shape), {metres}); };
  switch (ahead.cue) {
    case WayCue::StraightOn: return Tr("Straight on");
    case WayCue::Crossing: return Tr("Straight on at the crossing");
    case WayCue::TurnLeft: return now ? Tr("Turn left") : in(platform::N_("Turn left in %s m"));
    case WayCue::TurnRight: return now ? Tr("Turn right") : in(platform::N_("Turn right in %s m"));
    case WayCue::TurnAround: return Tr("Turn around: the way is behind you");
    case WayCue::LeftOntoTheRoad: return Tr("Turn left onto the road");
    case WayCue::RightOntoTheRoad: return Tr("Turn right onto the road");
    case WayCue::GateAhead:
      return now ? Tr("Stop at the gate") : in(platform::N_("Check post in %s m: stop at the gate"));
    case WayCue::AtGate: return Tr("Wait: the gate opens after the check");
    case WayCue::PickUpAhead: return Tr("Drive into the pick-up and wait");
    case WayCue::FinishAhead: return Tr("The finish is just ahead");
    case WayCue::Stuck: return Tr("Stuck? Back up, or go back on the road");
    case WayCue::Through: return Tr("Drive through the checkpoint");
    case WayCue::ThroughThenLeft: return Tr("Through the checkpoint, then turn left");
    case WayCue::ThroughThenRight: return Tr("Through the checkpoint, then turn right");
    case WayCue::None: break;
  }
  return {};
}

WayAhead CueSteadier::Steady(const WayAhead& read, glm::vec2 goal, double now) {
  const bool new_goal = glm::length(goal - goal_) > 0.5f;
  goal_ = goal;
  if (read.cue != candidate_) {
    candidate_ = read.cue;
    candidate_since_ = now;
  }
  // Turning about is a big thing to ask: only once the way has lain behind for a while.
  const double settle = read.cue == WayCue::TurnAround ? kSettleTurnAround : kSettle;
  const bool settled = now - candidate_since_ >= settle && now - shown_since_ >= kShowFor;
  const bool at_once = read.cue != WayCue::TurnAround && (new_goal || shown_.cue == WayCue::None);
  if (read.cue == shown_.cue) {
    shown_.metres = read.metres;  // the same cue, its metres counted down
  } else if (at_once || settled || read.cue == WayCue::AtGate || shown_.cue == WayCue::AtGate ||
             read.cue == WayCue::Stuck || shown_.cue == WayCue::Stuck) {
    // The gate's hold begins and ends when it does.
    shown_ = read;
    shown_since_ = now;
  }
  return shown_;
}

std::string StuckText(HintDevice device, const platform::Bindings& bindings) {
  switch (device) {
    case HintDevice::Gamepad: return platform::Tr("Stuck? Left trigger backs up, Y puts you back on the road");
    case HintDevice::Pointer: return platform::Tr("Stuck? Hold the brake to back up, or press Back on the road");
    default: break;
  }
  const std::string back = BoundKeyName(bindings, platform::Action::Brake);
  const std::string recover = BoundKeyName(bindings, platform::Action::Recover);
  if (back.empty() || recover.empty()) return WayAheadText({WayCue::Stuck, 0.0f});
  return platform::Fill(platform::Tr("Stuck? %s backs up, %s puts you back on the road"), {back, recover});
}

std::optional<CanvasRect> PlaceLineBox(glm::vec2 canvas, glm::vec2 size, float bottom,
                                       const std::vector<CanvasRect>& keep_clear, float highest) {
  CanvasRect box{0.5f * (canvas.x - size.x), bottom, size.x, size.y};
  // Raised past each control it meets, until it meets none.
  for (bool moved = true; moved;) {
    moved = false;
    for (const CanvasRect& r : keep_clear) {
      const CanvasRect grown{r.x - kGap, r.y - kGap, r.z + 2.0f * kGap, r.w + 2.0f * kGap};
      if (!RectsOverlap(box, grown)) continue;
      box.y = grown.y + grown.w;
      moved = true;
    }
    if (box.y + box.w > highest * canvas.y) return std::nullopt;
  }
  return box;
}

void WayAheadLine::ReadGates(platform::Engine& engine) {
  if (scene_loads_seen_ == engine.scene_loads()) return;
  scene_loads_seen_ = engine.scene_loads();
  gates_.clear();
  for (const auto& root : engine.ActiveScene().roots()) CollectGates(*root, gates_);
}

WayAhead WayAheadLine::Now(platform::Engine& engine, const RoadNetwork& roads) {
  const WayAhead read = Read(engine, roads);
  if (read.cue == WayCue::None) {
    steadier_ = CueSteadier();  // back at the wheel, the line starts afresh
    stuck_for_ = 0.0;           // and a vehicle put back on the road is stuck no more
    return read;
  }
  const glm::vec3 goal = game::FindNextGoal().position;
  return steadier_.Steady(read, {goal.x, goal.z}, engine.time().time);
}

bool WayAheadLine::StuckNow(platform::Engine& engine, const platform::SceneObject& vehicle) {
  const double now = engine.time().time;
  const double dt = std::clamp(now - last_read_, 0.0, 0.5);
  last_read_ = now;
  const auto* body = vehicle.GetComponent<platform::Rigidbody>();
  const auto* car = vehicle.GetComponent<platform::VehicleController>();
  if (!body || !car || body->isKinematic() || body->constraints() == platform::RigidbodyConstraints::FreezeAll) {
    stuck_for_ = 0.0;
    return false;
  }
  const bool tipped = vehicle.transform().up().y < kTippedUp;
  const bool driven = car->throttle() > kPedalHeld || car->brake() > kPedalHeld;
  const bool standing = std::fabs(car->speed()) < kStandingSpeed;
  // Once stuck, it stays so while it stands, driven or not: a finger lifted
  // off the pedal to reach the recover button must still find it there.
  if (tipped || (driven && standing)) {
    stuck_for_ += dt;
  } else if (!standing || stuck_for_ < kStuckSeconds) {
    stuck_for_ = 0.0;
  }
  return stuck_for_ >= kStuckSeconds;
}

WayAhead WayAheadLine::Read(platform::Engine& engine, const RoadNetwork& roads) {
  game::GameManager* director = game::GameManager::instance.TryGet();
  if (!person_plays_ || !director || !game::GameManager::m_startTimer) return {};
  if (!live_.GetBool(kHintsKey, user_.values().GetBool(kHintsKey, true))) return {};
  auto* nav = engine.TryService<platform::UINavigation>();
  const auto* input = engine.TryService<platform::Input>();
  if (!nav || !input || input->gameCovered() || !nav->AtTheControls()) return {};
  const platform::SceneObject* walker = director->Player.TryGet();
  const platform::SceneObject* vehicle = LevelVehicle(*director);
  if ((walker && walker->activeInHierarchy()) || !vehicle || !vehicle->activeInHierarchy()) return {};
  if (StuckNow(engine, *vehicle)) return {WayCue::Stuck, 0.0f};
  const game::NextGoal goal = game::FindNextGoal();
  if (goal.kind != game::GoalKind::CheckPoint && goal.kind != game::GoalKind::PickUp &&
      goal.kind != game::GoalKind::Finish) {
    return {};
  }
  ReadGates(engine);
  if (director != director_.TryGet()) {
    // A new level play: its gates are all to come.
    director_ = platform::Ref<game::GameManager>(director);
    checked_gate_ = nullptr;
    steadier_ = CueSteadier();
  }
  WayStops stops;
  stops.goal = goal.kind;
  stops.goal_at = {goal.position.x, goal.position.z};
  stops.joins = roads.Joins();
  const glm::vec3 me3 = vehicle->transform().position();
  const glm::vec2 me(me3.x, me3.z);
  for (const auto& ref : gates_) {
    const platform::SceneObject* gate = ref.TryGet();
    if (!gate || !gate->activeInHierarchy()) continue;
    const glm::vec3 p = gate->transform().position();
    if (HeldStill(*director) && glm::length(glm::vec2(p.x, p.z) - me) < kAtGateMetres) {
      checked_gate_ = ref;
      return {WayCue::AtGate, 0.0f};
    }
    if (gate != checked_gate_.TryGet()) stops.gates.push_back({p.x, p.z});
  }
  std::vector<glm::vec2> goals{{goal.position.x, goal.position.z}};
  for (const glm::vec3& next : game::RouteBeyondGoal(kCheckPointsAhead)) goals.push_back({next.x, next.z});
  const glm::vec3 forward = vehicle->transform().forward();
  return ReadWay(WayThrough(roads, me, goals), {forward.x, forward.z}, stops);
}

std::optional<CanvasRect> WayAheadLine::Paint(platform::Engine& engine, const platform::CanvasScaler& scaler,
                                              const RoadNetwork& roads, const std::optional<CanvasRect>& below,
                                              HintDevice device) {
  const WayAhead ahead = Now(engine, roads);
  painted_ = WayCue::None;
  const auto* input = engine.TryService<platform::Input>();
  const std::string text =
      ahead.cue == WayCue::Stuck && input ? StuckText(device, input->bindings()) : WayAheadText(ahead);
  if (text.empty()) return std::nullopt;
  const glm::vec2 canvas = scaler.canvasSize();
  const glm::vec2 size(platform::TextWidth(text, kFont) + kIcon + 3.0f * kPadding, kFont + 16.0f);
  std::vector<CanvasRect> keep_clear = CoversOnScreen(engine, canvas).keep_clear;
  keep_clear.push_back(MinimapRect(canvas));
  if (below) keep_clear.push_back(*below);
  const std::optional<CanvasRect> box = PlaceLineBox(canvas, size, kLowest, keep_clear);
  if (!box) return std::nullopt;
  const glm::vec2 top_left = scaler.ToWindow({box->x, box->y + box->w});
  const glm::vec2 bottom_right = scaler.ToWindow({box->x + box->z, box->y});
  const float s = scaler.scale();
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  const ImVec2 lo(top_left.x, top_left.y), hi(bottom_right.x, bottom_right.y);
  draw.AddRectFilled(lo, hi, IM_COL32(20, 60, 25, 200), 8.0f);
  draw.AddRect(lo, hi, IM_COL32(255, 214, 90, 255), 8.0f, 0, 2.0f);
  const ImU32 gold = IM_COL32(255, 214, 90, 255);
  PaintIcon(draw, ahead.cue, ImVec2(lo.x + (kPadding + 0.5f * kIcon) * s, 0.5f * (lo.y + hi.y)), kIcon * s, gold);
  AddUiText(draw, kFont * s, ImVec2(lo.x + (2.0f * kPadding + kIcon) * s, lo.y + 8.0f * s),
            IM_COL32(255, 255, 255, 255), text);
  painted_ = ahead.cue;
  painted_box_ = *box;
  return box;
}

bool WayAheadLine::PaintRecoverButton(platform::Engine& engine, const platform::CanvasScaler& scaler) {
  if (painted_ != WayCue::Stuck) return false;
  const glm::vec2 canvas = scaler.canvasSize();
  std::vector<CanvasRect> keep_clear = CoversOnScreen(engine, canvas).keep_clear;
  keep_clear.push_back(MinimapRect(canvas));
  keep_clear.push_back(painted_box_);
  const std::optional<CanvasRect> box =
      PlaceLineBox(canvas, kRecoverButton, painted_box_.y + painted_box_.w + kGap, keep_clear, kRecoverHighest);
  if (!box) return false;
  const float s = scaler.scale();
  const glm::vec2 top_left = scaler.ToWindow({box->x, box->y + box->w});
  ImGui::SetNextWindowPos(ImVec2(top_left.x, top_left.y));
  ImGui::SetNextWindowSize(ImVec2(box->z * s, box->w * s));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8.0f * s);
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(255, 196, 40, 255));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(255, 214, 90, 255));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(230, 170, 20, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(25, 25, 25, 255));
  ImGui::Begin("##recover", nullptr, kFlags);
  const bool pressed = ImGui::Button(platform::Tr("Back on the road").c_str(), ImVec2(-1.0f, -1.0f));
  ImGui::End();
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(2);
  return pressed;
}

}  // namespace farmapp::window
