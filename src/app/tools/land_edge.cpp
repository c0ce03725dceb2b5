#include "app/tools/land_edge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "game/level/game_manager.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"

namespace farmapp {

namespace {

using platform::SceneObject;

// Half a metre: narrower than a walker (0.8 m across), so any gap a person
// fits through leaves a free row of cells; walls are marked on every cell
// they touch, so a thin fence is never stepped over between two cells.
constexpr float kCell = 0.5f;
// A solid box whose top lies this near the land's level (0) is ground.
constexpr float kGroundTop = 0.25f;
// The heights that stop a vehicle's body or a person: a lower kerb is driven
// over, a higher beam walked under.
constexpr float kBandLow = 0.3f;
constexpr float kBandHigh = 1.5f;

enum Cell : uint8_t { kVoid = 0, kGround = 1, kWall = 2, kReached = 3 };

struct Box {
  glm::vec3 lo{std::numeric_limits<float>::max()};
  glm::vec3 hi{std::numeric_limits<float>::lowest()};
};

Box WorldBox(const SceneObject& object, const platform::BoxCollider& collider) {
  const glm::mat4 m = object.transform().localToWorld();
  Box box;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
    const glm::vec3 p = m * glm::vec4(collider.center() + sign * collider.size(), 1.0f);
    box.lo = glm::min(box.lo, p);
    box.hi = glm::max(box.hi, p);
  }
  return box;
}

// Vehicles, the character and what walks a path move: they are no wall.
bool Moves(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o->GetComponent<platform::Rigidbody>() || o->GetComponent<platform::SplineMover>()) return true;
  }
  return false;
}

struct SolidBox {
  Box box;
  int level = -1;  // the level whose content holds it; -1 for the world every level shares
};

// Every fixed solid box of the scene. A level's content root is inactive
// until chosen, so only the flags below it count.
std::vector<SolidBox> FixedSolids(platform::Engine& built, const std::map<const SceneObject*, int>& roots) {
  std::vector<SolidBox> out;
  built.ForEachObject(
      [&](SceneObject& object) {
        const auto* collider = object.GetComponent<platform::BoxCollider>();
        if (!collider || collider->isTrigger() || !collider->enabled() || Moves(object)) return;
        SolidBox solid;
        for (const SceneObject* o = &object; o; o = o->parent()) {
          if (auto found = roots.find(o); found != roots.end()) {
            solid.level = found->second;
            break;
          }
          if (!o->activeSelf()) return;
        }
        solid.box = WorldBox(object, *collider);
        out.push_back(solid);
      },
      /*include_inactive=*/true);
  return out;
}

bool IsGround(const Box& b) { return std::fabs(b.hi.y) <= kGroundTop; }
bool StandsInTheWay(const Box& b) { return b.lo.y < kBandHigh && b.hi.y > kBandLow; }

class LandGrid {
 public:
  explicit LandGrid(const std::vector<SolidBox>& solids) {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const SolidBox& s : solids) {
      if (!IsGround(s.box)) continue;
      lo = glm::min(lo, glm::vec2(s.box.lo.x, s.box.lo.z));
      hi = glm::max(hi, glm::vec2(s.box.hi.x, s.box.hi.z));
    }
    if (lo.x > hi.x) return;  // no ground at all
    origin_ = lo;
    width_ = static_cast<int>(std::ceil((hi.x - lo.x) / kCell));
    depth_ = static_cast<int>(std::ceil((hi.y - lo.y) / kCell));
    cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(depth_), kVoid);
    for (const SolidBox& s : solids) {
      if (IsGround(s.box)) MarkGround(s.box);
    }
  }

  bool empty() const { return cells_.empty(); }

  // Walls over ground and void alike: every cell the box touches.
  void MarkWall(const Box& b) {
    const int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - origin_.x) / kCell)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - origin_.y) / kCell)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil((b.hi.x - origin_.x) / kCell)) - 1);
    const int z1 = std::min(depth_ - 1, static_cast<int>(std::ceil((b.hi.z - origin_.y) / kCell)) - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) cells_[Index(x, z)] = kWall;
    }
  }

  // From the start points over the ground, four ways, until the ground
  // meets the void or the grid's edge: that cell's middle.
  std::optional<glm::vec2> FillFrom(const std::vector<glm::vec3>& starts) {
    std::vector<int> queue;
    for (const glm::vec3& p : starts) {
      const int x = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
      const int z = static_cast<int>(std::floor((p.z - origin_.y) / kCell));
      if (!Inside(x, z) || cells_[Index(x, z)] != kGround) continue;  // a start inside a wall walks nowhere
      cells_[Index(x, z)] = kReached;
      queue.push_back(static_cast<int>(Index(x, z)));
    }
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t next = 0; next < queue.size(); ++next) {
      const int x = queue[next] % width_;
      const int z = queue[next] / width_;
      for (const auto& step : kSteps) {
        const int nx = x + step[0];
        const int nz = z + step[1];
        if (!Inside(nx, nz) || cells_[Index(nx, nz)] == kVoid) return Middle(x, z);
        if (cells_[Index(nx, nz)] != kGround) continue;
        cells_[Index(nx, nz)] = kReached;
        queue.push_back(static_cast<int>(Index(nx, nz)));
      }
    }
    return std::nullopt;
  }

 private:
  size_t Index(int x, int z) const {
    return static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
  glm::vec2 Middle(int x, int z) const {
    return origin_ + glm::vec2((static_cast<float>(x) + 0.5f) * kCell, (static_cast<float>(z) + 0.5f) * kCell);
  }

  // Ground where a cell's middle lies on a ground box.
  void MarkGround(const Box& b) {
    for (int z = 0; z < depth_; ++z) {
      const float mz = Middle(0, z).y;
      if (mz < b.lo.z || mz > b.hi.z) continue;
      for (int x = 0; x < width_; ++x) {
        const float mx = Middle(x, 0).x;
        if (mx >= b.lo.x && mx <= b.hi.x && cells_[Index(x, z)] == kVoid) cells_[Index(x, z)] = kGround;
      }
    }
  }

  glm::vec2 origin_{0.0f};
  int width_ = 0;
  int depth_ = 0;
  std::vector<uint8_t> cells_;
};

void CollectTagged(const SceneObject& root, const char* tag, std::vector<glm::vec3>& out) {
  if (root.CompareTag(tag)) out.push_back(root.transform().position());
  for (const auto& child : root.children()) CollectTagged(*child, tag, out);
}

}  // namespace

std::vector<std::optional<glm::vec2>> FindOpeningsToTheVoid(platform::Engine& built,
                                                            const game::GameManager& director) {
  std::vector<std::optional<glm::vec2>> openings(director.Levels.size());
  std::map<const SceneObject*, int> roots;
  for (size_t i = 0; i < director.Levels.size(); ++i) {
    if (const SceneObject* root = director.Levels[i].TryGet()) roots.emplace(root, static_cast<int>(i));
  }
  const std::vector<SolidBox> solids = FixedSolids(built, roots);
  LandGrid shared(solids);
  if (shared.empty()) return openings;
  for (const SolidBox& s : solids) {
    if (s.level < 0 && StandsInTheWay(s.box)) shared.MarkWall(s.box);
  }
  for (const auto& [root, level] : roots) {
    std::vector<glm::vec3> starts;
    CollectTagged(*root, "StartingPoint", starts);
    CollectTagged(*root, "PlayerStartingPoint", starts);
    if (starts.empty()) continue;  // the level report names the missing start point
    // The character starts where the scene puts it when the level has no point of its own.
    if (const SceneObject* player = director.Player.TryGet()) starts.push_back(player->transform().position());
    LandGrid grid = shared;
    for (const SolidBox& s : solids) {
      if (s.level == level && StandsInTheWay(s.box)) grid.MarkWall(s.box);
    }
    openings[static_cast<size_t>(level)] = grid.FillFrom(starts);
  }
  return openings;
}

}  // namespace farmapp
