#include "app/window/minimap.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "app/window/ui_fonts.h"
#include "game/level/game_manager.h"
#include "game/route/next_goal.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/settings/settings.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// Under the pause control, above the drive pedals, in from the right edge.
constexpr float kMapSize = 210.0f;
constexpr float kMapTop = 200.0f;  // from the canvas's top
constexpr float kMapRight = 16.0f;
// Metres across the map: enough to see the next turn and the road beyond it.
constexpr float kMetresAcross = 240.0f;
constexpr const char* kRoadMaterial = "Road";

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// How far along the stretch (0 at `from`, 1 at `to`) the point's foot lies.
float Along(const RoadStretch& road, glm::vec2 point) {
  const glm::vec2 d = road.to - road.from;
  const float length2 = glm::dot(d, d);
  return length2 > 0.0f ? glm::dot(point - road.from, d) / length2 : 0.0f;
}

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

const platform::SceneObject* LevelVehicle(const game::GameManager& director) {
  if (director.vheno < 0 || static_cast<size_t>(director.vheno) >= director.Vehicale.size()) return nullptr;
  return director.Vehicale[static_cast<size_t>(director.vheno)].TryGet();
}

void CollectRoads(const platform::SceneObject& object, std::vector<RoadStretch>& roads) {
  if (!object.activeSelf()) return;
  for (const platform::MeshRenderer* look : object.GetComponents<platform::MeshRenderer>()) {
    if (!look->material || look->material->name != kRoadMaterial) continue;
    const glm::mat4 m = object.transform().localToWorld();
    const glm::vec2 centre = Flat(m * glm::vec4(look->offset, 1.0f));
    const glm::vec2 across = Flat(m * glm::vec4(0.5f * look->size.x, 0.0f, 0.0f, 0.0f));
    const glm::vec2 along = Flat(m * glm::vec4(0.0f, 0.0f, 0.5f * look->size.z, 0.0f));
    // Along its longer side, as wide as its shorter.
    const bool lengthwise = glm::length(along) >= glm::length(across);
    const glm::vec2 half = lengthwise ? along : across;
    roads.push_back({centre - half, centre + half, 2.0f * glm::length(lengthwise ? across : along)});
  }
  for (const auto& child : object.children()) CollectRoads(*child, roads);
}

constexpr const char* kWaterTag = "Water";
constexpr const char* kLandEdgeRoot = "LandEdge";

// The outline from above of each box the object draws.
template <class Patch>
void AddPatches(const platform::SceneObject& object, std::vector<Patch>& out) {
  for (const platform::MeshRenderer* look : object.GetComponents<platform::MeshRenderer>()) {
    const glm::mat4 m = object.transform().localToWorld();
    const glm::vec3 h = 0.5f * look->size;
    Patch patch;
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      patch.corners[i] = Flat(m * glm::vec4(look->offset + glm::vec3(signs[i].x * h.x, 0.0f, signs[i].y * h.z), 1.0f));
    }
    out.push_back(patch);
  }
}

template <class Patch>
void CollectWater(const platform::SceneObject& object, std::vector<Patch>& water) {
  if (!object.activeSelf()) return;
  if (object.CompareTag(kWaterTag)) AddPatches(object, water);
  for (const auto& child : object.children()) CollectWater(*child, water);
}

template <class Patch>
void CollectFences(const platform::SceneObject& object, std::vector<Patch>& fences) {
  if (!object.activeSelf()) return;
  AddPatches(object, fences);
  for (const auto& child : object.children()) CollectFences(*child, fences);
}

// The way an object faces over the ground, of unit length; north for one
// looking straight up or down.
glm::vec2 FlatHeading(const platform::SceneObject& object) {
  const glm::vec2 heading = Flat(object.transform().forward());
  return glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec2(0.0f, 1.0f);
}

// The way the map turns to: the walker's on foot, else the vehicle's.
glm::vec2 Heading(const game::GameManager& director) {
  if (const platform::SceneObject* walker = director.Player.TryGet(); walker && walker->activeInHierarchy()) {
    return FlatHeading(*walker);
  }
  if (const platform::SceneObject* vehicle = LevelVehicle(director)) return FlatHeading(*vehicle);
  return {0.0f, 1.0f};
}

// A point beyond the map's edge moved in onto its rim (`reach` from the
// centre, the map being square), on the side it lies.
glm::vec2 OnTheRim(glm::vec2 at, glm::vec2 centre, float reach) {
  const glm::vec2 off = at - centre;
  const float out = std::max(std::fabs(off.x), std::fabs(off.y));
  return out > reach ? centre + off * (reach / out) : at;
}

// "N" upright in a red disc with a white rim where north lies, as a compass
// marks it, so a map that turns still reads at a glance.
void PaintNorth(ImDrawList& draw, const platform::CanvasScaler& scaler, glm::vec2 at) {
  constexpr float kFont = 18.0f;
  const float s = scaler.scale();
  const glm::vec2 w = scaler.ToWindow(at);
  draw.AddCircleFilled(ImVec2(w.x, w.y), 12.0f * s, IM_COL32(200, 40, 40, 255));
  draw.AddCircle(ImVec2(w.x, w.y), 12.0f * s, IM_COL32(255, 255, 255, 255), 0, 2.0f * s);
  const float width = platform::TextWidth("N", kFont) * s;
  AddUiText(draw, kFont * s, ImVec2(w.x - 0.5f * width, w.y - 0.5f * kFont * s), IM_COL32(255, 255, 255, 255), "N");
}

// Which way the map is turned, in words at its foot.
void PaintMode(ImDrawList& draw, const platform::CanvasScaler& scaler, const CanvasRect& rect, bool north_up) {
  constexpr float kFont = 14.0f;
  const float s = scaler.scale();
  const std::string words = north_up ? platform::Tr("North is up") : platform::Tr("Ahead is up");
  const glm::vec2 w = scaler.ToWindow({rect.x + 8.0f, rect.y + 6.0f + kFont});
  AddUiText(draw, kFont * s, ImVec2(w.x, w.y), IM_COL32(255, 255, 255, 220), words);
}

}  // namespace

RoadNetwork::RoadNetwork(std::vector<RoadStretch> roads) : roads_(std::move(roads)), along_(roads_.size()) {
  auto add_node = [this](glm::vec2 at) {
    nodes_.push_back({at, {}});
    return static_cast<int>(nodes_.size()) - 1;
  };
  for (size_t i = 0; i < roads_.size(); ++i) {
    along_[i].push_back(add_node(roads_[i].from));
    along_[i].push_back(add_node(roads_[i].to));
  }
  // Where two stretches meet: their centre lines' crossing, if it lies on
  // both (or within the other's half width past an end, as a road ending at
  // a road's side does).
  for (size_t i = 0; i < roads_.size(); ++i) {
    for (size_t j = i + 1; j < roads_.size(); ++j) {
      const RoadStretch& a = roads_[i];
      const RoadStretch& b = roads_[j];
      const glm::vec2 da = a.to - a.from, db = b.to - b.from;
      const float denominator = Cross(da, db);
      if (std::fabs(denominator) < 1e-6f) continue;  // side by side: they never meet
      const float t = Cross(b.from - a.from, db) / denominator;
      const float u = Cross(b.from - a.from, da) / denominator;
      const float slack_a = 0.5f * b.width / std::max(glm::length(da), 1e-3f);
      const float slack_b = 0.5f * a.width / std::max(glm::length(db), 1e-3f);
      if (t < -slack_a || t > 1.0f + slack_a || u < -slack_b || u > 1.0f + slack_b) continue;
      const int join = add_node(a.from + da * t);
      along_[i].push_back(join);
      along_[j].push_back(join);
    }
  }
  for (size_t i = 0; i < roads_.size(); ++i) {
    std::vector<int>& on = along_[i];
    std::sort(on.begin(), on.end(),
              [&](int x, int y) { return Along(roads_[i], nodes_[x].at) < Along(roads_[i], nodes_[y].at); });
    for (size_t k = 1; k < on.size(); ++k) {
      const float metres = glm::length(nodes_[on[k]].at - nodes_[on[k - 1]].at);
      nodes_[on[k]].links.push_back({on[k - 1], metres});
      nodes_[on[k - 1]].links.push_back({on[k], metres});
    }
  }
}

int RoadNetwork::NearestStretch(glm::vec2 point, glm::vec2& on) const {
  int best = -1;
  float nearest = std::numeric_limits<float>::max();
  for (size_t i = 0; i < roads_.size(); ++i) {
    const glm::vec2 foot = glm::mix(roads_[i].from, roads_[i].to, std::clamp(Along(roads_[i], point), 0.0f, 1.0f));
    const float distance = glm::length(point - foot);
    if (distance < nearest) {
      nearest = distance;
      best = static_cast<int>(i);
      on = foot;
    }
  }
  return best;
}

std::vector<glm::vec2> RoadNetwork::Route(glm::vec2 from, glm::vec2 to) const {
  glm::vec2 start_on, end_on;
  const int start = NearestStretch(from, start_on);
  const int end = NearestStretch(to, end_on);
  if (start < 0 || end < 0) return {from, to};
  if (start == end) return {from, start_on, end_on, to};
  // The shortest way from the start's stretch to the end's: from the foot
  // on the start's stretch to each of its nodes, through the links, then to
  // the foot on the end's stretch.
  const size_t count = nodes_.size();
  std::vector<float> metres(count, std::numeric_limits<float>::max());
  std::vector<int> came_from(count, -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (int n : along_[static_cast<size_t>(start)]) {
    metres[static_cast<size_t>(n)] = glm::length(nodes_[static_cast<size_t>(n)].at - start_on);
    open.push({metres[static_cast<size_t>(n)], n});
  }
  while (!open.empty()) {
    const auto [so_far, n] = open.top();
    open.pop();
    if (so_far > metres[static_cast<size_t>(n)]) continue;
    for (const auto& [next, length] : nodes_[static_cast<size_t>(n)].links) {
      if (so_far + length < metres[static_cast<size_t>(next)]) {
        metres[static_cast<size_t>(next)] = so_far + length;
        came_from[static_cast<size_t>(next)] = n;
        open.push({so_far + length, next});
      }
    }
  }
  int last = -1;
  float best = std::numeric_limits<float>::max();
  for (int n : along_[static_cast<size_t>(end)]) {
    const float total = metres[static_cast<size_t>(n)] + glm::length(nodes_[static_cast<size_t>(n)].at - end_on);
    if (total < best) {
      best = total;
      last = n;
    }
  }
  if (last < 0 || best == std::numeric_limits<float>::max()) return {from, to};  // no way along the roads
  std::vector<glm::vec2> way;
  for (int n = last; n >= 0; n = came_from[static_cast<size_t>(n)]) way.push_back(nodes_[static_cast<size_t>(n)].at);
  way.push_back(start_on);
  way.push_back(from);
  std::reverse(way.begin(), way.end());
  way.push_back(end_on);
  way.push_back(to);
  return way;
}

std::vector<RoadJoin> RoadNetwork::Joins() const {
  std::vector<RoadJoin> joins;
  for (const Node& node : nodes_) {
    if (node.links.size() >= 3) joins.push_back({node.at, static_cast<int>(node.links.size())});
  }
  return joins;
}

glm::vec2 OnTheMap(glm::vec2 world, glm::vec2 me, glm::vec2 heading) {
  const glm::vec2 ahead = glm::normalize(heading);
  // Seen from above with north up, a player facing north has east on the
  // right: ahead's right is ahead turned a quarter clockwise.
  const glm::vec2 right(ahead.y, -ahead.x);
  const glm::vec2 off = world - me;
  return {glm::dot(off, right), glm::dot(off, ahead)};
}

CanvasRect MinimapRect(glm::vec2 canvas) {
  return {canvas.x - kMapRight - kMapSize, canvas.y - kMapTop - kMapSize, kMapSize, kMapSize};
}

void Minimap::ReadScene(platform::Engine& engine) {
  if (scene_loads_seen_ == engine.scene_loads()) return;
  scene_loads_seen_ = engine.scene_loads();
  std::vector<RoadStretch> roads;
  water_.clear();
  fences_.clear();
  for (const auto& root : engine.ActiveScene().roots()) {
    CollectRoads(*root, roads);
    CollectWater(*root, water_);
    if (platform::SceneObject* edge = engine.FindByPath(root->name() + "/" + kLandEdgeRoot)) {
      CollectFences(*edge, fences_);
    }
  }
  network_ = RoadNetwork(std::move(roads));
  fields_.clear();
  const game::GameManager* director = game::GameManager::instance.TryGet();
  if (!director) return;
  for (const auto* pieces : {&director->Field, &director->Field1}) {
    Area area{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const auto& ref : *pieces) {
      const platform::SceneObject* piece = ref.TryGet();
      const auto* look = piece ? piece->GetComponent<platform::MeshRenderer>() : nullptr;
      if (!look) continue;
      const glm::vec2 at = Flat(piece->transform().position());
      const glm::vec2 half = 0.5f * glm::vec2(look->size.x, look->size.z);
      area.lo = glm::min(area.lo, at - half);
      area.hi = glm::max(area.hi, at + half);
    }
    if (area.lo.x < area.hi.x) fields_.push_back(area);
  }
}

// The map's place and turn for this frame: where a point of the ground is drawn.
struct MapView {
  const platform::CanvasScaler& scaler;
  CanvasRect rect;
  glm::vec2 centre;
  float per_metre;
  glm::vec2 me;
  glm::vec2 heading;
  ImDrawList& draw;

  float s() const { return scaler.scale(); }
  glm::vec2 OnCanvas(glm::vec2 world) const { return centre + OnTheMap(world, me, heading) * per_metre; }
  ImVec2 At(glm::vec2 world) const { return Window(OnCanvas(world)); }
  ImVec2 Window(glm::vec2 canvas) const {
    const glm::vec2 w = scaler.ToWindow(canvas);
    return ImVec2(w.x, w.y);
  }
};

void Minimap::Paint(platform::Engine& engine, const platform::CanvasScaler& scaler) {
  const game::GameManager* director = game::GameManager::instance.TryGet();
  const std::optional<glm::vec3> player = PlayerPlace();
  if (!director || !player || !game::GameManager::m_startTimer) return;
  ReadScene(engine);
  const CanvasRect rect = MinimapRect(scaler.canvasSize());
  const auto* settings = engine.TryService<platform::Settings>();
  const bool north_up = settings && settings->GetBool(kMinimapNorthUpKey, false);
  const MapView map{scaler,
                    rect,
                    {rect.x + 0.5f * rect.z, rect.y + 0.5f * rect.w},
                    rect.z / kMetresAcross,
                    Flat(*player),
                    north_up ? glm::vec2(0.0f, 1.0f) : Heading(*director),
                    *ImGui::GetBackgroundDrawList()};
  const ImVec2 lo = map.Window({rect.x, rect.y + rect.w}), hi = map.Window({rect.x + rect.z, rect.y});
  map.draw.AddRectFilled(lo, hi, IM_COL32(28, 52, 26, 215), 10.0f * map.s());
  map.draw.PushClipRect(lo, hi, true);
  PaintGround(map);
  const game::NextGoal goal = game::FindNextGoal();
  if (goal.kind != game::GoalKind::None) PaintWay(map, Flat(goal.position));
  map.draw.PopClipRect();
  if (goal.kind != game::GoalKind::None) PaintGoal(map, Flat(goal.position));
  PaintNorth(map.draw, scaler,
             OnTheRim(map.OnCanvas(map.me + glm::vec2(0.0f, 1e4f)), map.centre, 0.5f * rect.z - 11.0f));
  PaintPlayer(map, *director);
  PaintMode(map.draw, scaler, rect, north_up);
  map.draw.AddRect(lo, hi, IM_COL32(240, 240, 240, 200), 10.0f * map.s(), 0, 2.0f * map.s());
}

// The fields, the water, the fences and the roads.
void Minimap::PaintGround(const MapView& map) const {
  const float s = map.s();
  const std::optional<game::FieldExtent> to_work = game::FieldToWork();
  for (const Area& field : fields_) {
    const ImVec2 a = map.At(field.lo), b = map.At({field.hi.x, field.lo.y}), c = map.At(field.hi),
                 d = map.At({field.lo.x, field.hi.y});
    map.draw.AddQuadFilled(a, b, c, d, IM_COL32(120, 88, 48, 235));
    if (to_work && glm::length(to_work->lo - field.lo) < 1.0f)
      map.draw.AddQuad(a, b, c, d, IM_COL32(255, 220, 50, 255), 2.5f * s);
  }
  for (const Patch& p : water_) {
    map.draw.AddQuadFilled(map.At(p.corners[0]), map.At(p.corners[1]), map.At(p.corners[2]), map.At(p.corners[3]),
                           IM_COL32(50, 120, 230, 255));
  }
  for (const Patch& fence : fences_) {
    // A fence is thinner than a pixel at this scale: drawn as a line along its length.
    const glm::vec2 a = 0.5f * (fence.corners[0] + fence.corners[3]), b = 0.5f * (fence.corners[1] + fence.corners[2]);
    const glm::vec2 c = 0.5f * (fence.corners[0] + fence.corners[1]), d = 0.5f * (fence.corners[2] + fence.corners[3]);
    const bool along_x = glm::length(b - a) >= glm::length(d - c);
    map.draw.AddLine(map.At(along_x ? a : c), map.At(along_x ? b : d), IM_COL32(120, 72, 30, 255), 2.0f * s);
  }
  for (const RoadStretch& road : network_.roads()) {
    map.draw.AddLine(map.At(road.from), map.At(road.to), IM_COL32(168, 168, 168, 255),
                     std::max(3.0f * s, road.width * map.per_metre * s));
  }
}

void Minimap::PaintWay(const MapView& map, glm::vec2 goal) const {
  std::vector<ImVec2> line;
  for (const glm::vec2& p : network_.Route(map.me, goal)) line.push_back(map.At(p));
  map.draw.AddPolyline(line.data(), static_cast<int>(line.size()), IM_COL32(255, 196, 40, 255), 0, 3.0f * map.s());
}

// A goal beyond the map's edge sits on its rim, on the side it lies.
void Minimap::PaintGoal(const MapView& map, glm::vec2 goal) {
  const ImVec2 at = map.Window(OnTheRim(map.OnCanvas(goal), map.centre, 0.5f * map.rect.z - 9.0f));
  map.draw.AddCircleFilled(at, 7.0f * map.s(), IM_COL32(255, 196, 40, 255));
  map.draw.AddCircle(at, 7.0f * map.s(), IM_COL32(25, 25, 25, 255), 0, 2.0f * map.s());
}

// The vehicle pointing the way it faces; on foot, the walker too.
void Minimap::PaintPlayer(const MapView& map, const game::GameManager& director) {
  const float s = map.s();
  if (const platform::SceneObject* vehicle = LevelVehicle(director); vehicle && vehicle->activeInHierarchy()) {
    const glm::vec2 heading = FlatHeading(*vehicle);
    const glm::vec2 side(heading.y, -heading.x);
    const glm::vec2 at = Flat(vehicle->transform().position());
    const float size = 14.0f / map.per_metre;
    const ImVec2 nose = map.At(at + heading * size), left = map.At(at - heading * (0.7f * size) - side * (0.7f * size)),
                 right = map.At(at - heading * (0.7f * size) + side * (0.7f * size));
    map.draw.AddTriangleFilled(nose, left, right, IM_COL32(250, 250, 250, 255));
    map.draw.AddTriangle(nose, left, right, IM_COL32(25, 25, 25, 255), 2.5f * s);
  }
  if (const platform::SceneObject* walker = director.Player.TryGet(); walker && walker->activeInHierarchy()) {
    map.draw.AddCircleFilled(map.At(map.me), 5.0f * s, IM_COL32(70, 150, 255, 255));
    map.draw.AddCircle(map.At(map.me), 5.0f * s, IM_COL32(25, 25, 25, 255), 0, 1.5f * s);
  }
}

}  // namespace farmapp::window
