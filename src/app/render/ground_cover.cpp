#include "app/render/ground_cover.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/render/batches.h"
#include "app/render/mesh_store.h"
#include "app/render/world_box.h"

namespace farmapp::window {
namespace {

// A rectangle's top this much above the land's is safely in front of it
// for the depth test where the cover is used (ScreenTiles' reach); pieces
// at one height within this are one grid.
constexpr float kLeastLift = 0.01f;
constexpr float kSameHeight = 0.001f;
// Smaller rectangles are left out: no screen tile sees only one of them.
constexpr float kLeastArea = 10.0f;

// Whether a placed flat shape lies square to the world's axes (its box is then its own outline).
bool SquareToTheAxes(const glm::mat4& model) {
  auto one_axis = [](const glm::vec3& v) {
    const glm::vec3 a = glm::abs(v);
    const float most = std::max({a.x, a.y, a.z});
    return most > 0.0f && (a.x + a.y + a.z - most) <= 1e-4f * most;
  };
  return one_axis(glm::vec3(model[0])) && one_axis(glm::vec3(model[1])) && one_axis(glm::vec3(model[2]));
}

// Whether the rectangles tile their bounding box: every cell between
// their edges lies in one of them.
bool TileTheirBox(const std::vector<CoverRect>& group) {
  std::vector<float> xs, zs;
  for (const CoverRect& r : group) {
    xs.insert(xs.end(), {r.x0, r.x1});
    zs.insert(zs.end(), {r.z0, r.z1});
  }
  auto unique_edges = [](std::vector<float>& edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end(), [](float a, float b) { return b - a < 1e-3f; }), edges.end());
  };
  unique_edges(xs);
  unique_edges(zs);
  if (xs.size() < 2 || zs.size() < 2 || (xs.size() - 1) * (zs.size() - 1) > 4096) return false;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    for (size_t k = 0; k + 1 < zs.size(); ++k) {
      const float x = 0.5f * (xs[i] + xs[i + 1]), z = 0.5f * (zs[k] + zs[k + 1]);
      const bool inside = std::any_of(group.begin(), group.end(), [&](const CoverRect& r) {
        return r.x0 <= x && x <= r.x1 && r.z0 <= z && z <= r.z1;
      });
      if (!inside) return false;
    }
  }
  return true;
}

float Area(const CoverRect& r) { return (r.x1 - r.x0) * (r.z1 - r.z0); }

}  // namespace

void GroundCover::Collect(const FrameBatches& batches, const MeshStore& meshes) {
  rects_.clear();
  pieces_.clear();
  std::optional<float> land_top;
  for (const Batch& batch : batches.order()) {
    const BatchKey& key = *batch.key;
    if (!key.opaque_ground()) continue;
    const Mesh& mesh = meshes[key.mesh];
    for (const Instance& instance : *batch.list) {
      const WorldBox box = BoxOf(mesh, instance.model);
      if (key.ground_layer == kLandLayer) {
        land_top = land_top ? std::max(*land_top, box.hi.y) : box.hi.y;
      } else if (SquareToTheAxes(instance.model)) {
        pieces_.push_back({box.lo.x, box.lo.z, box.hi.x, box.hi.z, box.hi.y});
      }
    }
  }
  if (land_top) FromPieces(pieces_, *land_top);
}

void GroundCover::FromPieces(std::vector<CoverRect> pieces, float land_top) {
  rects_.clear();
  const float lowest_top = land_top + kLeastLift;
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [&](const CoverRect& r) { return r.top < lowest_top; }),
               pieces.end());
  std::sort(pieces.begin(), pieces.end(), [](const CoverRect& a, const CoverRect& b) { return a.top < b.top; });
  for (size_t first = 0; first < pieces.size();) {
    size_t end = first + 1;
    while (end < pieces.size() && pieces[end].top - pieces[first].top < kSameHeight) ++end;
    group_.assign(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces.begin() + static_cast<std::ptrdiff_t>(end));
    AddGroup(group_);
    first = end;
  }
}

void GroundCover::AddGroup(std::vector<CoverRect>& group) {
  for (const CoverRect& r : group) {
    if (Area(r) >= kLeastArea) rects_.push_back(r);
  }
  if (group.size() < 2 || !TileTheirBox(group)) return;
  CoverRect box = group.front();
  for (const CoverRect& r : group) {
    box = {std::min(box.x0, r.x0), std::min(box.z0, r.z0), std::max(box.x1, r.x1), std::max(box.z1, r.z1),
           std::min(box.top, r.top)};
  }
  if (Area(box) >= kLeastArea) rects_.push_back(box);
}

}  // namespace farmapp::window
