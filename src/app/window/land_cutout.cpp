#include "app/window/land_cutout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace farmapp::window {

namespace {

// A rectangle on the land's top, in the land's own units (-0.5 .. 0.5).
struct Rect {
  float u0, u1, v0, v1;
};
using Span = std::pair<float, float>;

// How far a top may lean, or a side turn from the land's, per unit of its
// length, and still count as level and square.
constexpr float kTolerance = 1e-4f;
// The land is kept this far (metres) under each piece's edge: a pixel on
// the edge then meets the piece or the land, never neither, whatever the
// rounding. The piece hides it there.
constexpr float kOverlap = 0.01f;
// Beyond this many strips the land is drawn whole: setting up the strips
// would cost more than the hidden land.
constexpr size_t kMostStrips = 4096;

glm::vec3 TopCorner(const glm::mat4& slab, float x, float z) {
  return glm::vec3(slab * glm::vec4(x, 0.5f, z, 1.0f));
}

// Its top faces up and its sides run level.
bool Level(const glm::mat4& slab) {
  const glm::vec3 x(slab[0]), z(slab[2]);
  return slab[1].y > 0.0f && std::abs(x.y) <= kTolerance * glm::length(x) &&
         std::abs(z.y) <= kTolerance * glm::length(z);
}

bool Along(glm::vec2 edge, int axis) {
  return std::abs(edge[1 - axis]) <= kTolerance * glm::length(edge);
}

// What the piece hides of the land seen from the eye: its top's corners
// carried along their sight lines down to the land, in the land's units,
// less the overlap; nothing when it hides nothing or not a rectangle.
std::optional<Rect> HiddenBy(const glm::mat4& piece, const glm::mat4& to_land, float land_top, const glm::vec3& eye,
                             glm::vec2 overlap) {
  if (!Level(piece)) return std::nullopt;
  const float top = TopCorner(piece, 0.0f, 0.0f).y;
  if (top <= land_top || eye.y <= top) return std::nullopt;
  const float stretch = (eye.y - land_top) / (eye.y - top);
  glm::vec2 corner[4];
  for (int i = 0; i < 4; ++i) {
    glm::vec3 on_land = eye + (TopCorner(piece, (i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f) - eye) * stretch;
    on_land.y = land_top;
    const glm::vec4 local = to_land * glm::vec4(on_land, 1.0f);
    corner[i] = glm::vec2(local.x, local.z);
  }
  const glm::vec2 across = corner[1] - corner[0], along = corner[2] - corner[0];
  if (!(Along(across, 0) && Along(along, 1)) && !(Along(across, 1) && Along(along, 0))) return std::nullopt;
  glm::vec2 low = glm::min(glm::min(corner[0], corner[1]), glm::min(corner[2], corner[3])) + overlap;
  glm::vec2 high = glm::max(glm::max(corner[0], corner[1]), glm::max(corner[2], corner[3])) - overlap;
  low = glm::max(low, glm::vec2(-0.5f));
  high = glm::min(high, glm::vec2(0.5f));
  if (low.x >= high.x || low.y >= high.y) return std::nullopt;
  return Rect{low.x, high.x, low.y, high.y};
}

// The stretches of -0.5 .. 0.5 no span covers.
std::vector<Span> Uncovered(std::vector<Span>& covered) {
  std::sort(covered.begin(), covered.end());
  std::vector<Span> open;
  float from = -0.5f;
  for (const Span& span : covered) {
    if (span.first > from) open.emplace_back(from, span.first);
    from = std::max(from, span.second);
  }
  if (from < 0.5f) open.emplace_back(from, 0.5f);
  return open;
}

bool Same(const Span& a, const Span& b) {
  constexpr float kSame = 1e-6f;
  return std::abs(a.first - b.first) <= kSame && std::abs(a.second - b.second) <= kSame;
}

// Column by column between the rectangles' sides, the land left open in
// each. A span left open in one column is carried on to the right through
// every column that leaves it open too or is open all along, so a gap
// between rows of field pieces is one long strip, not one a piece; side by
// side columns open all along make one strip.
std::vector<Rect> OpenLand(const std::vector<Rect>& hidden) {
  std::vector<float> sides{-0.5f, 0.5f};
  for (const Rect& r : hidden) {
    sides.push_back(r.u0);
    sides.push_back(r.u1);
  }
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  const size_t columns = sides.size() - 1;
  std::vector<std::vector<Span>> open(columns);
  {
    std::vector<std::vector<Span>> covered(columns);
    auto column_of = [&](float side) {
      return static_cast<size_t>(std::lower_bound(sides.begin(), sides.end(), side) - sides.begin());
    };
    for (const Rect& r : hidden) {
      for (size_t c = column_of(r.u0); c < column_of(r.u1); ++c) covered[c].emplace_back(r.v0, r.v1);
    }
    for (size_t c = 0; c < columns; ++c) open[c] = Uncovered(covered[c]);
  }
  auto all_open = [&](size_t c) { return open[c].size() == 1 && open[c][0] == Span(-0.5f, 0.5f); };
  std::vector<std::vector<char>> taken(columns);
  for (size_t c = 0; c < columns; ++c) taken[c].assign(open[c].size(), 0);

  std::vector<Rect> strips;
  for (size_t c = 0; c < columns; ++c) {
    if (all_open(c)) {
      if (c == 0 || !all_open(c - 1)) strips.push_back({sides[c], sides[c + 1], -0.5f, 0.5f});
      else strips.back().u1 = sides[c + 1];
      continue;
    }
    for (size_t i = 0; i < open[c].size(); ++i) {
      if (taken[c][i]) continue;
      const Span span = open[c][i];
      size_t last = c;
      for (size_t d = c + 1; d < columns; ++d) {
        if (all_open(d)) continue;
        const auto same = std::find_if(open[d].begin(), open[d].end(), [&](const Span& s) { return Same(s, span); });
        if (same == open[d].end() || taken[d][static_cast<size_t>(same - open[d].begin())]) break;
        taken[d][static_cast<size_t>(same - open[d].begin())] = 1;
        last = d;
      }
      strips.push_back({sides[c], sides[last + 1], span.first, span.second});
    }
  }
  return strips;
}

}  // namespace

std::vector<glm::mat4> VisibleLand(const glm::mat4& land, std::span<const glm::mat4> pieces, const glm::vec3& eye) {
  if (!Level(land)) return {land};
  const glm::mat4 to_land = glm::inverse(land);
  const float land_top = TopCorner(land, 0.0f, 0.0f).y;
  const glm::vec2 overlap(kOverlap / glm::length(glm::vec3(land[0])), kOverlap / glm::length(glm::vec3(land[2])));
  std::vector<Rect> hidden;
  for (const glm::mat4& piece : pieces) {
    if (const std::optional<Rect> rect = HiddenBy(piece, to_land, land_top, eye, overlap)) hidden.push_back(*rect);
  }
  if (hidden.empty()) return {land};
  const std::vector<Rect> strips = OpenLand(hidden);
  if (strips.size() > kMostStrips) return {land};
  std::vector<glm::mat4> slabs;
  slabs.reserve(strips.size());
  for (const Rect& s : strips) {
    const glm::mat4 moved = glm::translate(land, glm::vec3(0.5f * (s.u0 + s.u1), 0.0f, 0.5f * (s.v0 + s.v1)));
    slabs.push_back(glm::scale(moved, glm::vec3(s.u1 - s.u0, 1.0f, s.v1 - s.v0)));
  }
  return slabs;
}

}  // namespace farmapp::window
